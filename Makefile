# The front door: every target installs what it is missing first.
BUILD_DIR ?= build
JOBS ?= $(shell nproc)
PREFIX ?= /usr/local
DESTDIR ?=

# make run: drive D is a copy of the sample collection (with its dates; git keeps none) and
# drive E a scratch folder for the listing, unless TAVORIN_DRIVE_D or TAVORIN_DRIVE_E is set.
SAMPLE_DRIVE := $(abspath $(BUILD_DIR))/sample-drive
RUN_TARGET := $(abspath $(BUILD_DIR))/run-target

.PHONY: build test run install deb clean configure programs lint format

configure:
	@scripts/ensure-deps build
	@cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_OPTIONS) >/dev/null

build: configure
	@cmake --build $(BUILD_DIR) -j $(JOBS)

# Only the two programs, for the targets that need nothing else.
programs: configure
	@cmake --build $(BUILD_DIR) -j $(JOBS) --target tavorin tavorin-cmd

test:
	@scripts/ensure-deps test
	@$(MAKE) --no-print-directory build CMAKE_OPTIONS="-DTAVORIN_TESTS=ON -DTAVORIN_WERROR=ON"
	@cd $(BUILD_DIR) && ctest --output-on-failure -j $(JOBS)

run: programs
	@if [ -z "$$TAVORIN_DRIVE_D" ]; then samples/make-collection --copy "$(SAMPLE_DRIVE)"; fi
	@if [ -z "$$TAVORIN_DRIVE_E" ]; then mkdir -p "$(RUN_TARGET)"; fi
	@TAVORIN_DRIVE_D="$${TAVORIN_DRIVE_D:-$(SAMPLE_DRIVE)}" \
	  TAVORIN_DRIVE_E="$${TAVORIN_DRIVE_E:-$(RUN_TARGET)}" $(BUILD_DIR)/tavorin

install: programs
	@DESTDIR="$(DESTDIR)" cmake --install $(BUILD_DIR) --prefix "$(PREFIX)" --strip

# dpkg-dev first: the configure step looks for its dpkg-shlibdeps.
deb:
	@scripts/ensure-deps deb
	@$(MAKE) --no-print-directory programs
	@cd $(BUILD_DIR) && cpack -G DEB
	@ls $(BUILD_DIR)/packages/*.deb

# clang-tidy's bug and performance checks over every file the build compiles; format applies
# .clang-format to the tree.
lint:
	@scripts/ensure-deps lint
	@$(MAKE) --no-print-directory build CMAKE_OPTIONS="-DTAVORIN_TESTS=ON -DTAVORIN_WERROR=ON"
	@run-clang-tidy -p $(BUILD_DIR) -quiet -j $(JOBS) >$(BUILD_DIR)/lint.log 2>&1 || \
	  { grep -E "(warning|error):" $(BUILD_DIR)/lint.log; exit 1; }
	@echo "clang-tidy: no findings"

format:
	@scripts/ensure-deps lint
	@git ls-files '*.cpp' '*.h' | xargs clang-format -i

clean:
	rm -rf $(BUILD_DIR)

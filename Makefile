# The front door: every target installs what it is missing first.
BUILD_DIR ?= build
JOBS ?= $(shell nproc)

.PHONY: build test run clean

build:
	@scripts/ensure-deps build
	@cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_OPTIONS) >/dev/null
	@cmake --build $(BUILD_DIR) -j $(JOBS)

test:
	@scripts/ensure-deps test
	@$(MAKE) --no-print-directory build CMAKE_OPTIONS="-DTAVORIN_TESTS=ON"
	@cd $(BUILD_DIR) && ctest --output-on-failure -j $(JOBS)

run: build
	@$(BUILD_DIR)/tavorin

clean:
	rm -rf $(BUILD_DIR)

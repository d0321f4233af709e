# Shared by the whole-run tests: the built program, a scratch drive, and small checks.
# Each test script is run as: bash <script> <build dir> <fixtures dir>
set -euo pipefail

BUILD_DIR=$1
FIXTURES_DIR=${2:-}
TAVORIN="$BUILD_DIR/tavorin"
SCRATCH=$(mktemp -d)
trap 'rm -rf "$SCRATCH"' EXIT
failures=0

fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

# expect_equal WHAT ACTUAL EXPECTED
expect_equal() {
  if [[ "$2" != "$3" ]]; then
    fail "$1"
    diff <(printf '%s\n' "$3") <(printf '%s\n' "$2") >&2 || true
  fi
}

# The characters of a 1-based row and column range of a screen held in a file of lines.
export LC_ALL=C.UTF-8
cells() {  # file row column length
  local line
  line=$(sed -n "${2}p" "$1")
  printf -v line '%-80s' "$line"
  printf '%s' "${line:$(($3 - 1)):$4}"
}

finish() {
  if [[ $failures -ne 0 ]]; then
    echo "$failures check(s) failed" >&2
    exit 1
  fi
  echo "all checks passed"
}

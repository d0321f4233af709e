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

# need_archives: sets archives to the fixture archives' folder, or skips when it is absent.
need_archives() {
  archives="$FIXTURES_DIR/archives"
  [[ -d "$archives" ]] || { echo "fixtures folder absent ($archives): skipped"; exit 77; }
}

# kill_after MS SIGNAL: after MS milliseconds sends SIGNAL to the background run $program and
# waits for it; status is its exit status then (128 + the signal's number when that ended it).
kill_after() {
  sleep "$(printf '0.%03d' "$1")"
  kill -"$2" "$program" 2>/dev/null || true
  status=0
  wait "$program" 2>/dev/null || status=$?
}

finish() {
  if [[ $failures -ne 0 ]]; then
    echo "$failures check(s) failed" >&2
    exit 1
  fi
  echo "all checks passed"
}

# need_private_mounts: sets private_mounts to the command that runs a command in a mount
# namespace of the test's own (root's own namespace; anyone else's in a user namespace, where the
# system allows them), or skips when a tmpfs cannot be mounted there.
need_private_mounts() {
  private_mounts=(unshare -m)
  [[ $(id -u) -eq 0 ]] || private_mounts=(unshare -rm)
  local probe="$SCRATCH/probe"
  mkdir -p "$probe"
  if ! "${private_mounts[@]}" mount -t tmpfs -o size=64k tmpfs "$probe" 2>/dev/null; then
    echo "no mount namespace of our own (${private_mounts[*]} mount failed): skipped"
    exit 77
  fi
}

# make_cafe_folder: the folder "café" (a UTF-8 host name) on drive folder $SCRATCH/drive, at
# source_dir, holding one file; target_dir an empty target; cafe_entry the file's listing line.
# TZ is UTC, for the line's date.
make_cafe_folder() {
  export TZ=UTC
  source_dir="$SCRATCH/drive/caf"$'\xc3\xa9'
  target_dir="$SCRATCH/target"
  mkdir -p "$source_dir" "$target_dir"
  printf 'x' >"$source_dir/NOTE.TXT"
  touch -d '1995-03-15 10:23' "$source_dir/NOTE.TXT"
  cafe_entry="NOTE.TXT             1 03-15-95  No description available for this file."
}

# A private tmux server for the terminal tests, removed at the end; skips when tmux is missing.
use_tmux() {
  command -v tmux >/dev/null || { echo "tmux is not installed: skipped"; exit 77; }
  TMUX_SOCKET="$SCRATCH/tmux.sock"
  trap 'tmux_ kill-server 2>/dev/null || true; rm -rf "$SCRATCH"' EXIT
}
tmux_() { tmux -S "$TMUX_SOCKET" "$@"; }

# start_in_tmux SESSION COMMAND [COLUMNS ROWS]: a pane (80x25 unless told) running COMMAND, then
# "EXITED <status>"; the pane stays open after that until the server is removed.
start_in_tmux() {
  tmux_ -f /dev/null new-session -d -s "$1" -x "${3:-80}" -y "${4:-25}" \
    "$2; echo EXITED \$?; exec sleep infinity"
}

# wait_for SESSION TEXT: polls the pane until TEXT shows, against a deadline rather than a count
# of polls, so that a loaded machine gets the same ten seconds. On a timeout, fails and shows the
# pane.
WAIT_SECONDS=10
wait_for() {
  local deadline=$((SECONDS + WAIT_SECONDS))
  local screen
  while :; do
    # Captured whole before the search: grep -q leaving early must not fail the pipeline.
    screen=$(tmux_ capture-pane -p -t "$1" 2>/dev/null) && grep -qF -- "$2" <<<"$screen" && return 0
    ((SECONDS < deadline)) || break
    sleep 0.05
  done
  fail "timed out after ${WAIT_SECONDS}s waiting for: $2"
  tmux_ capture-pane -p -t "$1" >&2 || true
  return 1
}

# The terminal modes of a pane: canonical input and echo are back once a program has ended.
expect_terminal_restored() {  # session what
  local modes
  modes=$(stty -a -F "$(tmux_ display-message -p -t "$1" '#{pane_tty}')")
  grep -qE '(^| )icanon' <<<"$modes" || fail "terminal left without canonical mode $2"
  grep -qE '(^| )echo( |$)' <<<"$modes" || fail "terminal left without echo $2"
}

# hold_database FILE SQL: a sqlite3 process keeps FILE open once it has run SQL (lines of
# statements or dot commands), until release_database; its input is descriptor 3, which the
# programs started meanwhile inherit.
hold_database() {
  local fifo
  fifo=$(mktemp -u "$SCRATCH/holder.XXXXXX")
  mkfifo "$fifo"
  sqlite3 "$1" <"$fifo" >/dev/null &
  database_holder=$!
  exec 3>"$fifo"
  printf '%s\n.system touch %s\n' "$2" "$fifo.ready" >&3
  local deadline=$((SECONDS + WAIT_SECONDS))
  until [[ -e "$fifo.ready" ]] || ((SECONDS >= deadline)); do sleep 0.05; done
  [[ -e "$fifo.ready" ]] || fail "sqlite3 did not open $1"
}
release_database() {
  exec 3>&-
  wait "$database_holder" || true
}

# A COMSPEC that names no program that can be started is told on standard error at start, with
# the reason; the run goes on as before (each command fails: the invalid-path screen). A COMSPEC
# that names a program, by a path or by a bare name found on PATH, says nothing.
source "$(dirname "$0")/lib.bash"

mkdir -p "$SCRATCH/drive/src" "$SCRATCH/bin" "$SCRATCH/a-directory"
printf '#!/bin/sh\nexit 0\n' >"$SCRATCH/not-executable"
ln -s "$BUILD_DIR/tavorin-cmd" "$SCRATCH/bin/my-processor"
ln -s loop "$SCRATCH/loop"  # a symlink to itself: told with the host's reason, not "no such file"
start() {  # COMSPEC value, keys
  status=0
  printf "$2" | env PATH="$SCRATCH/bin:$PATH" COMSPEC="$1" TAVORIN_DRIVE_C="$SCRATCH/drive" \
    "$TAVORIN" >"$SCRATCH/screen" 2>"$SCRATCH/errors" || status=$?
}
while IFS='|' read -r comspec why; do
  start "$comspec" '\r'
  expect_equal "COMSPEC=$comspec" "$(cat "$SCRATCH/errors")" \
    "${why:+tavorin: COMSPEC=$comspec: $why; the commands cannot be started}"
done <<EOF_CASES
$SCRATCH/no-such-processor|no such file
$SCRATCH/loop|too many levels of symbolic links
$SCRATCH/a-directory|a directory
$SCRATCH/not-executable|not executable
no-such-processor-anywhere|not found on PATH
my-processor|
$BUILD_DIR/tavorin-cmd|
|
EOF_CASES

# The behaviour stays: the directory command cannot be started, and the invalid-path screen
# shows paths that are fine.
start "$SCRATCH/no-such-processor" 'C:\\SRC\r\r\ryy'
expect_equal "still the invalid-path screen" "$(cells "$SCRATCH/screen" 11 18 40)" \
  "Invalid source or target directory path."
# A processor found on PATH runs the commands.
start my-processor 'C:\\SRC\r\r\ryy'
expect_equal "a processor on PATH" "$(cells "$SCRATCH/screen" 14 20 39)" "There are no files in directory: C:\\SRC"
finish

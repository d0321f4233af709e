# A TAVORIN_DRIVE_<L> that maps no drive is named on standard error at start, with the reason;
# the drive stays unmapped, and the settings that do map a drive say nothing.
source "$(dirname "$0")/lib.bash"

mkdir -p "$SCRATCH/collection"
touch "$SCRATCH/plain-file"
status=0
printf '\r' | env TAVORIN_DRIVE_D=relative/path TAVORIN_DRIVE_E="$SCRATCH/missing" \
  TAVORIN_DRIVE_F="$SCRATCH/plain-file" TAVORIN_DRIVE_G="$SCRATCH/collection" \
  "$TAVORIN" >"$SCRATCH/screen" 2>"$SCRATCH/errors" || status=$?
expect_equal "exit status of an empty source answer" "$status" 6
expect_equal "warnings" "$(cat "$SCRATCH/errors")" \
"tavorin: TAVORIN_DRIVE_D=relative/path: not an absolute path; drive D: is not mapped
tavorin: TAVORIN_DRIVE_E=$SCRATCH/missing: no such directory; drive E: is not mapped
tavorin: TAVORIN_DRIVE_F=$SCRATCH/plain-file: not a directory; drive F: is not mapped"

# An empty TAVORIN_DRIVE_C is drive C's default, "/", which maps: nothing to tell.
printf '\r' | env TAVORIN_DRIVE_C= "$TAVORIN" >"$SCRATCH/screen" 2>"$SCRATCH/errors" || true
expect_equal "an empty TAVORIN_DRIVE_C" "$(cat "$SCRATCH/errors")" ""

# The unmapped drive is no drive: the invalid-path screen restarts the run, whose dialogue then
# finds the keys at their end.
status=0
printf 'E:\\\r\r\r\rYY ' | env TAVORIN_DRIVE_E="$SCRATCH/missing" "$TAVORIN" >"$SCRATCH/screen" 2>/dev/null ||
  status=$?
expect_equal "refused, the keys then at their end: exit status" "$status" 3
expect_equal "an unmapped drive is invalid" "$(sed -n 11p "$SCRATCH/screen")" \
  "Input past end of file in module TAVORIN at InputField"
finish

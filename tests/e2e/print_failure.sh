# A print that fails stays visible: the processor's message stands on the closing screen under
# the closing line, with no key asked for, whether the printer command cannot be started or
# fails. A print that works leaves the closing screen as it is.
source "$(dirname "$0")/lib.bash"

export TZ=UTC
drive="$SCRATCH/drive"
screen="$SCRATCH/screen"
mkdir -p "$drive/src" "$drive/out"
printf 'plain text\r\n' >"$drive/src/README.TXT"
run() {  # printer command
  rm -f "$drive/out/"*
  (cd "$drive" && printf 'C:\\SRC\rC:\\OUT\r\ryyp' |
    TAVORIN_DRIVE_C="$drive" TAVORIN_PRN="$1" "$TAVORIN" >"$screen" 2>"$SCRATCH/err")
}
rows() { sed -n "$1,$2p" "$screen"; }

# Printer commands that print nothing: one that cannot be started, and ones that start but end
# with a status other than 0 (lpr without a printer says so on its standard error and ends with
# 1) or are killed. Each is the same write fault on PRN.
printf '#!/bin/sh\necho "lpr: Error - no default destination available." >&2\nexit 1\n' >"$SCRATCH/lpr-no-printer"
printf '#!/bin/sh\ncat >/dev/null\nkill -KILL $$\n' >"$SCRATCH/killed-printer"
printf '#!/bin/sh\nexit 0\n' >"$SCRATCH/not-executable"
chmod +x "$SCRATCH/lpr-no-printer" "$SCRATCH/killed-printer"
for printer in "$SCRATCH/no-such-printer" "$SCRATCH/not-executable" false \
  "$SCRATCH/lpr-no-printer" "$SCRATCH/killed-printer" "cat -no-such-option"; do
  run "$printer"
  expect_equal "$printer: closing line" "$(cells "$screen" 12 22 38)" "Text file: FILES.BBS written to C:\\OUT"
  expect_equal "$printer: the message stays" "$(cells "$screen" 15 23 36)" "Write fault error writing device PRN"
  expect_equal "$printer: nothing else below" "$(rows 13 14; rows 16 24)" "$(printf '\n%.0s' {1..10})"
  if grep -q 'Input past end of file' "$screen"; then fail "$printer: a key was asked for"; fi
  if [[ -s "$SCRATCH/err" ]]; then fail "$printer: standard error: $(cat "$SCRATCH/err")"; fi
done

# A printer command that works: nothing under the closing line.
run "dd of=$SCRATCH/printed status=none"
[[ -s "$SCRATCH/printed" ]] || fail "working print: nothing printed"
expect_equal "working print: closing line" "$(cells "$screen" 12 22 38)" "Text file: FILES.BBS written to C:\\OUT"
expect_equal "working print: nothing below" "$(rows 13 24)" "$(printf '\n%.0s' {1..11})"
finish

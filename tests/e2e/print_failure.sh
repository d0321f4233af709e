# A print that fails stays visible: the processor's message stands on the closing screen under
# the closing line, with no key asked for. A print that works leaves the closing screen as it is.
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

# A printer command that cannot be started.
run "$SCRATCH/no-such-printer"
expect_equal "failed print: closing line" "$(cells "$screen" 12 22 38)" "Text file: FILES.BBS written to C:\\OUT"
expect_equal "failed print: the message stays" "$(cells "$screen" 15 23 36)" "Write fault error writing device PRN"
expect_equal "failed print: nothing else below" "$(rows 13 14; rows 16 24)" "$(printf '\n%.0s' {1..10})"
if grep -q 'Input past end of file' "$screen"; then fail "failed print: a key was asked for"; fi
if [[ -s "$SCRATCH/err" ]]; then fail "failed print: standard error: $(cat "$SCRATCH/err")"; fi

# A printer command that works: nothing under the closing line.
run "dd of=$SCRATCH/printed status=none"
[[ -s "$SCRATCH/printed" ]] || fail "working print: nothing printed"
expect_equal "working print: closing line" "$(cells "$screen" 12 22 38)" "Text file: FILES.BBS written to C:\\OUT"
expect_equal "working print: nothing below" "$(rows 13 24)" "$(printf '\n%.0s' {1..11})"
finish

# The first run the README gives, in pipe mode: the sample collection on D:, the listing on E:,
# D:\ ENTER E:\ ENTER and ENTER three times, then a key to end. The listing is compared byte for
# byte with the expected one, the date of its title line aside.
source "$(dirname "$0")/lib.bash"
samples="$(dirname "$0")/../../samples"
expected="$(dirname "$0")/expected/SAMPLES.BBS"

export TZ=UTC
"$samples/make-collection" --copy "$SCRATCH/d"
mkdir -p "$SCRATCH/e"
printf 'D:\\\rE:\\\r\r\r\rx' |
  TAVORIN_DRIVE_D="$SCRATCH/d" TAVORIN_DRIVE_E="$SCRATCH/e" "$TAVORIN" >"$SCRATCH/screen" 2>"$SCRATCH/err"

listing="$SCRATCH/e/FILES.BBS"
title=$(head -n 1 "$listing" | LC_ALL=C tr -d '\r')
[[ "$title" =~ ^\ {13}File\ Listing\ created\ [0-9]{2}-[0-9]{2}-[0-9]{4}\ by\ TAVORIN-LEXA\ v3\.0$ ]] ||
  fail "title line: $title"
LC_ALL=C sed '1s/[0-9][0-9]-[0-9][0-9]-[0-9]\{4\}/MM-DD-YYYY/' "$listing" >"$SCRATCH/listing"
cmp -s "$SCRATCH/listing" "$expected" || {
  fail "listing differs from $expected"
  diff <(iconv -f CP437 -t UTF-8 "$expected") <(iconv -f CP437 -t UTF-8 "$SCRATCH/listing") | head -20 >&2
}
expect_equal "target holds the listing alone" "$(ls -A "$SCRATCH/e")" "FILES.BBS"
expect_equal "sample drive unchanged" "$(ls -A "$SCRATCH/d" | wc -l)" "$(ls -A "$samples/collection" | wc -l)"
expect_equal "closing line" "$(cells "$SCRATCH/screen" 12 23 35)" "Text file: FILES.BBS written to E:\\"
[[ -s "$SCRATCH/err" ]] && fail "standard error: $(cat "$SCRATCH/err")"
finish

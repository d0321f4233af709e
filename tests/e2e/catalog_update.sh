# tavorin catalog --update: a file the older listing lists with the same name, size and date keeps
# its description as it stands there (a hand edit too) and its archive is not opened; new and
# changed files are read; removed ones are gone; the older listing is still kept as FILES.OLD;
# the summary counts the entries kept and read. TAVORIN_UPDATE=1 does the same for the dialogue.
source "$(dirname "$0")/lib.bash"
need_archives
export TZ=UTC

area="$SCRATCH/area"
mkdir -p "$area"
cp "$archives/DEFLATE.ZIP" "$archives/IMPLDIZ.ZIP" "$archives/ARJM1.ARJ" "$archives/NODIZ.ZIP" "$area/"
echo "plain text" >"$area/README.TXT"
touch -d '1995-03-15 10:23' "$area/"*
"$TAVORIN" catalog --quiet "$area"
cp "$area/FILES.BBS" "$SCRATCH/first"

# Nothing changed: the same listing, every entry kept, the older one kept as FILES.OLD.
"$TAVORIN" catalog --update "$area" 2>"$SCRATCH/err"
cmp -s "$area/FILES.BBS" "$SCRATCH/first" || fail "unchanged: the listing differs"
cmp -s "$area/FILES.OLD" "$SCRATCH/first" || fail "unchanged: the older listing is not FILES.OLD"
grep -q "^tavorin: 1 folder, 5 entries, .* 5 kept from the older listings, 0 read, in " "$SCRATCH/err" ||
  fail "unchanged: the summary: $(cat "$SCRATCH/err")"

# An unchanged archive is not opened: its bytes spoilt, its size and date kept, its description
# stays; a run without --update finds none in it.
size=$(stat -c %s "$area/DEFLATE.ZIP")
head -c "$size" /dev/zero >"$area/DEFLATE.ZIP"
touch -d '1995-03-15 10:23' "$area/DEFLATE.ZIP"
"$TAVORIN" catalog --update --quiet "$area"
cmp -s "$area/FILES.BBS" "$SCRATCH/first" || fail "a spoilt unchanged archive was opened"
cp "$archives/DEFLATE.ZIP" "$area/DEFLATE.ZIP"
touch -d '1995-03-15 10:23' "$area/DEFLATE.ZIP"

# A hand edit kept, a hand-written description of a plain file kept, a file added, one removed,
# one changed (another archive under its name, of another size): the added and the changed are
# read, the rest kept.
sed -i 's/^README\.TXT  \(.*\) No description available for this file\.\r$/README.TXT  \1 Notes by the sysop\r/' "$area/FILES.BBS"
grep -q 'Notes by the sysop' "$area/FILES.BBS" || fail "the test's hand edit of README.TXT did not take"
line=$(grep -a -n '^IMPLDIZ\.ZIP' "$area/FILES.BBS" | cut -d: -f1)
sed -i "$((line + 1))s/^\\( \\{33\\}\\).*\$/\\1EDITED BY HAND\\r/" "$area/FILES.BBS"
cp "$area/FILES.BBS" "$SCRATCH/edited"
rm "$area/NODIZ.ZIP"
cp "$archives/ARJM2.ARJ" "$area/ARJM1.ARJ"
cp "$archives/DEFLATE.ZIP" "$area/ADDED.ZIP"
"$TAVORIN" catalog --update "$area" 2>"$SCRATCH/err"
grep -q "^tavorin: 1 folder, 5 entries, .* 3 kept from the older listings, 2 read, in " "$SCRATCH/err" ||
  fail "changed: the summary: $(cat "$SCRATCH/err")"
cmp -s "$area/FILES.OLD" "$SCRATCH/edited" || fail "changed: the hand-edited listing is not FILES.OLD"
grep -q 'Notes by the sysop' "$area/FILES.BBS" || fail "the plain file's hand-written description is lost"
grep -q 'EDITED BY HAND' "$area/FILES.BBS" || fail "the hand edit of an archive's description is lost"
grep -q '^NODIZ\.ZIP' "$area/FILES.BBS" && fail "a removed file is still listed"
# The changed and the added are what a full run writes for them.
mkdir -p "$SCRATCH/full"
"$TAVORIN" catalog --quiet "$area" "$SCRATCH/full"
entry_block() {  # listing name -> the entry's line and its continuation lines
  awk -v name="$2" 'index($0, name) == 1 { on = 1; print; next } on && /^ {33}/ { print; next } { on = 0 }' "$1"
}
for name in ARJM1.ARJ ADDED.ZIP; do
  expect_equal "$name: read as a full run reads it" "$(entry_block "$area/FILES.BBS" "$name")" \
    "$(entry_block "$SCRATCH/full/FILES.BBS" "$name")"
done

# The dialogue with TAVORIN_UPDATE=1 writes what --update writes.
mkdir -p "$SCRATCH/dialogue"
cp "$SCRATCH/edited" "$SCRATCH/dialogue/FILES.BBS"
cp "$SCRATCH/edited" "$SCRATCH/full/FILES.BBS"
"$TAVORIN" catalog --update --quiet "$area" "$SCRATCH/full"
printf 'D:\\\rE:\\\r\r\r\rx' | TAVORIN_UPDATE=1 TAVORIN_DRIVE_D="$area" TAVORIN_DRIVE_E="$SCRATCH/dialogue" \
  "$TAVORIN" >/dev/null
cmp -s "$SCRATCH/dialogue/FILES.BBS" "$SCRATCH/full/FILES.BBS" || fail "TAVORIN_UPDATE=1 in the dialogue differs"
finish

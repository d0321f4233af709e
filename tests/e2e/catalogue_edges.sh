# Whole runs in pipe mode at the edges of cataloguing: no header, archives only, an empty
# description, names the backup cannot be formed from, a target too long for the commands, and
# printing through the printer command.
source "$(dirname "$0")/lib.bash"
need_archives

export TZ=UTC
drive="$SCRATCH/drive"
screen="$SCRATCH/screen"
fresh() {
  rm -rf "$drive"
  mkdir -p "$drive/src" "$drive/out"
}
run() {  # keys
  status=0
  (cd "$drive" && printf "$1" | TAVORIN_DRIVE_C="$drive" "$TAVORIN" >"$screen" 2>"$SCRATCH/err") || status=$?
}

# No header, and a description file of no lines: the listing starts with the first name and
# that entry's line ends right after its date.
fresh
cp "$archives/EMPTYDIZ.ZIP" "$drive/src/"
touch -d '1995-03-15 10:23' "$drive/src/EMPTYDIZ.ZIP"
run 'C:\\SRC\rC:\\OUT\r\ryn '
size=$(stat -c %s "$drive/src/EMPTYDIZ.ZIP")
expect_equal "no header, empty description" "$(cat -A "$drive/out/FILES.BBS")" \
  "$(printf 'EMPTYDIZ.ZIP%*s%s 03-15-95 \r\n' $((22 - 12 - ${#size})) "" "$size" | cat -A)"

# Archives only, and none there: the no-archives screen; nothing but the old state remains.
fresh
printf 'text\r\n' >"$drive/src/readme.txt"
printf 'zip in lower case is no archive\r\n' >"$drive/src/odd.zip.txt"
run 'C:\\SRC\rC:\\OUT\r\rny'
expect_equal "no archives" "$(cells "$screen" 14 13 55)" "No .ZIP or .ARJ archives found in the source directory!"
expect_equal "target left empty" "$(ls -A "$drive/out")" ""

# A list name of two characters has no stem for its backup: the disk-error screen, no listing.
fresh
cp "$archives/STORED.ZIP" "$drive/src/"
run 'C:\\SRC\rC:\\OUT\rAB\ryy'
expect_equal "short list name" "$(cells "$screen" 12 25 29)" " ABORTED DUE TO A DISK ERROR "
expect_equal "no listing for a short name" "$(ls -A "$drive/out")" ""

# A list name of three characters backs up to OLD.
fresh
cp "$archives/STORED.ZIP" "$drive/src/"
printf 'old\r\n' >"$drive/out/LST"
run 'C:\\SRC\rC:\\OUT\rlst\ryyx'
expect_equal "three-character backup" "$(cat "$drive/out/OLD")" $'old\r'
[[ -s "$drive/out/LST" ]] || fail "the new LST listing is missing"

# A target prefix over 22 characters makes the backup command too long: the disk-error screen.
fresh
long="OUT/ABCDEFGH/ABCDEFGH"   # C:\OUT\ABCDEFGH\ABCDEFGH\ is 25 characters
mkdir -p "$drive/$long"
cp "$archives/STORED.ZIP" "$drive/src/"
run 'C:\\SRC\rC:\\OUT\\ABCDEFGH\\ABCDEFGH\r\ryy'
expect_equal "long target" "$(cells "$screen" 12 25 29)" " ABORTED DUE TO A DISK ERROR "
expect_equal "names the target" "$(cells "$screen" 14 19 40)" "Cannot write to C:\\OUT\\ABCDEFGH\\ABCDEFGH"
expect_equal "no listing in the long target" "$(ls -A "$drive/$long")" ""

# P sends the listing, as UTF-8, to the printer command; the run then ends as usual.
fresh
cp "$archives/CP437.ZIP" "$drive/src/"
printed="$SCRATCH/printed"
(cd "$drive" && printf 'C:\\SRC\rC:\\OUT\r\ryyp' |
  TAVORIN_DRIVE_C="$drive" TAVORIN_PRN="dd of=$printed status=none" "$TAVORIN" >"$screen" 2>"$SCRATCH/err")
[[ -s "$printed" ]] || fail "nothing reached the printer command"
grep -q '╔' "$printed" || fail "the printed listing is not UTF-8 box drawing"
expect_equal "printed every line" "$(wc -l <"$printed")" "$(wc -l <"$drive/out/FILES.BBS")"
expect_equal "closing line after printing" "$(cells "$screen" 10 34 9)" "FINISHED!"

# A printer command that writes to its standard output leaves the final screen as it is.
fresh
cp "$archives/CP437.ZIP" "$drive/src/"
(cd "$drive" && printf 'C:\\SRC\rC:\\OUT\r\ryyp' |
  TAVORIN_DRIVE_C="$drive" TAVORIN_PRN="cat" "$TAVORIN" >"$screen" 2>"$SCRATCH/err")
expect_equal "screen of 25 lines" "$(wc -l <"$screen")" 25
expect_equal "closing line" "$(cells "$screen" 10 34 9)" "FINISHED!"
finish

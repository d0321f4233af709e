# Paths typed by their host names, with blanks, another letter case or relative to a drive's
# current directory: once validated, the run holds them in their DOS form, so every command and
# every file lands in the directory the user meant.
source "$(dirname "$0")/lib.bash"
need_archives

export TZ=UTC
drive="$SCRATCH/drive"
screen="$SCRATCH/screen"
fresh() {
  rm -rf "$drive"
  mkdir -p "$drive/my src" "$drive/my out"
  cp "$archives/DEFLATE.ZIP" "$drive/my src/"
  printf 'plain text\r\n' >"$drive/my src/Read Me.txt"
}
run() {  # keys
  status=0
  (cd "$SCRATCH" && printf "$1" | TAVORIN_DRIVE_D="$drive" "$TAVORIN" >"$screen" 2>"$SCRATCH/err") || status=$?
}
expect_catalogued() {  # what
  if [[ -e "$drive/my" ]]; then fail "$1: a file 'my' was written beside the target"; fi
  local listing="$drive/my out/FILES.BBS"
  if [[ ! -f "$listing" ]]; then
    fail "$1: no listing in the target"
    return
  fi
  if ! grep -q '^DEFLATE.ZIP ' "$listing" || grep -q '^DEFLATE.ZIP.*No description' "$listing"; then
    fail "$1: the archive's description was not taken"
  fi
  grep -q '^README~1.TXT ' "$listing" || fail "$1: the text file is not listed"
  expect_equal "$1: target holds the listing alone" "$(ls "$drive/my out")" "FILES.BBS"
  expect_equal "$1: closing line" "$(cells "$screen" 12 20 42)" "Text file: FILES.BBS written to D:\\MYOUT~1"
  if [[ -s "$SCRATCH/err" ]]; then fail "$1: standard error: $(cat "$SCRATCH/err")"; fi
}

fresh
run 'D:\\my src\rD:\\my out\r\ryyx'
expect_catalogued "blanks in both paths"

fresh
run 'd:\\MY SRC\\\rd:\\My Out\r\ryyx'
expect_catalogued "another letter case and a trailing backslash"

# Relative to drive D's current directory: the source to the root, the target to the source,
# which validation has just made current.
fresh
run 'D:my src\rD:..\\my out\r\ryyx'
expect_catalogued "relative paths"

# A source with blanks and no files: the no-files screen names it in its DOS form.
rm -rf "$drive"
mkdir -p "$drive/empty dir"
run 'D:\\empty dir\r\r\ryy'
expect_equal "no files, DOS form" "$(cells "$screen" 14 18 44)" "There are no files in directory: D:\\EMPTYD~1"
if [[ -e "$drive/empty" ]]; then fail "no files: a file 'empty' was written"; fi
expect_equal "no files: nothing left behind" "$(ls -A "$drive/empty dir")" ""

# A drive root stays the root.
rm -rf "$drive"
mkdir -p "$drive"
cp "$archives/DEFLATE.ZIP" "$drive/"
run 'd:\r\r\ryyx'
expect_equal "root: closing line" "$(cells "$screen" 12 23 35)" "Text file: FILES.BBS written to D:\\"
[[ -s "$drive/FILES.BBS" ]] || fail "root: no listing"
finish

# TAVORIN_LAYOUT and TAVORIN_ENCODING in whole runs: each layout's listing of a few sample files
# byte for byte (an ANSI art description, a plain one, a name with blanks, a lower-case name, a
# file with no description), the list name DESCRIPT.ION offered with the descript layout, the
# file whose name a layout cannot carry told on standard error, UTF-8 listings that say what the
# code page 437 ones say, and a value the program does not know told as it starts.
source "$(dirname "$0")/lib.bash"

expected="$(dirname "$0")/expected/layouts"
samples="$(dirname "$0")/../../samples/collection"
drive="$SCRATCH/drive"
mkdir -p "$drive/src" "$drive/out"
for file in ANSIART.ZIP BACKUP.ARJ "My Long Name v2.zip" README utils.zip; do
  cp "$samples/$file" "$drive/src/"
done
touch -d '1995-03-15 10:23' "$drive/src/"*

run() {  # layout [encoding]: the listing under the offered list name, no header asked for
  rm -f "$drive/out/"*
  (cd "$drive" && printf 'C:\\SRC\rC:\\OUT\r\ryy ' |
    env TAVORIN_LAYOUT="$1" TAVORIN_ENCODING="${2:-cp437}" TAVORIN_DRIVE_C="$drive" "$TAVORIN" \
      >"$SCRATCH/screen" 2>"$SCRATCH/err")
  expect_equal "$1 finished" "$(cells "$SCRATCH/screen" 10 34 9)" "FINISHED!"
}

for layout in synchronet maximus enigma descript; do
  list=FILES.BBS
  [[ $layout == descript ]] && list=DESCRIPT.ION
  run "$layout"
  [[ -f "$drive/out/$list" ]] || fail "$layout: no $list written"
  cmp -s "$drive/out/$list" "$expected/$layout.txt" ||
    fail "$layout: the listing differs from expected/layouts/$layout.txt"
  cp "$drive/out/$list" "$SCRATCH/$layout.cp437"
  # The name with blanks is listed by its DOS name where the layout splits at blanks.
  if [[ $layout == descript ]]; then
    expect_equal "$layout: nothing told" "$(cat "$SCRATCH/err")" ""
  else
    expect_equal "$layout: the DOS-named file told" "$(cat "$SCRATCH/err")" \
      "tavorin: C:\\SRC\\MYLONG~1.ZIP ($drive/src/My Long Name v2.zip): listed as MYLONG~1.ZIP: the $layout layout cannot carry the name My Long Name v2.zip"
  fi
  # UTF-8: valid UTF-8, and the code page 437 listing converted says the same.
  run "$layout" utf-8
  iconv -f UTF-8 -t UTF-8 "$drive/out/$list" >/dev/null 2>&1 || fail "$layout: not valid UTF-8"
  cmp -s "$drive/out/$list" <(iconv -f CP437 -t UTF-8 "$SCRATCH/$layout.cp437") ||
    fail "$layout: the UTF-8 listing says something else than the code page 437 one"
done

# The standard layout with UTF-8 is the usual listing, converted.
run standard
cp "$drive/out/FILES.BBS" "$SCRATCH/standard.cp437"
run standard utf-8
cmp -s "$drive/out/FILES.BBS" <(iconv -f CP437 -t UTF-8 "$SCRATCH/standard.cp437") ||
  fail "standard: the UTF-8 listing says something else than the code page 437 one"

# A layout or an encoding the program does not know: told, and the listing is the usual one.
run nosuch latin1
expect_equal "unknown settings told" "$(cat "$SCRATCH/err")" \
  "tavorin: TAVORIN_LAYOUT=nosuch: no such layout (standard, synchronet, maximus, enigma, descript); the standard layout is written
tavorin: TAVORIN_ENCODING=latin1: no such encoding (cp437, utf-8); the listing is code page 437"
cmp -s "$drive/out/FILES.BBS" "$SCRATCH/standard.cp437" || fail "unknown settings: not the usual listing"

# tavorin catalog: --layout and --encoding are the settings; the descript layout's listing is
# DESCRIPT.ION unless --list names another; a layout or encoding it does not know is a usage
# error, before anything is written.
rm -f "$drive/out/"*
"$TAVORIN" catalog --layout descript "$drive/src" "$drive/out" 2>/dev/null || true
cmp -s "$drive/out/DESCRIPT.ION" "$expected/descript.txt" ||
  fail "catalog --layout descript: not the expected DESCRIPT.ION"
"$TAVORIN" catalog --layout descript --encoding utf-8 --list names.txt "$drive/src" "$drive/out" \
  2>/dev/null || true
cmp -s "$drive/out/NAMES.TXT" <(iconv -f CP437 -t UTF-8 "$expected/descript.txt") ||
  fail "catalog --layout descript --encoding utf-8 --list names.txt: not the listing asked for"
rm -f "$drive/out/"*
status=0
"$TAVORIN" catalog --layout nosuch "$drive/src" "$drive/out" 2>"$SCRATCH/err" || status=$?
expect_equal "catalog --layout nosuch: a usage error" "$status" 2
expect_equal "catalog --layout nosuch: told" "$(cat "$SCRATCH/err")" \
  "tavorin: catalog: TAVORIN_LAYOUT=nosuch: no such layout (standard, synchronet, maximus, enigma, descript)"
[[ -z "$(ls "$drive/out")" ]] || fail "catalog --layout nosuch: something written"
finish

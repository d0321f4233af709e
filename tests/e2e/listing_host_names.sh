# TAVORIN_NAMES=host: the entry lines name each file by its host name, so that an importer on
# Linux finds every file by the name the listing gives it. Any other value keeps the DOS names.
source "$(dirname "$0")/lib.bash"

export TZ=UTC
drive="$SCRATCH/drive"
col="$drive/col"
mkdir -p "$col" "$drive/out"
printf 'x' >"$col/nodiz.zip"
printf 'read me\r\n' >"$col/README"
printf 'abc' >"$col/My Long Name.zip"
printf 'abcd' >"$col/a quite long download name, v2.txt"
printf 'a' >"$col/GAME1.ZIP"
printf 'a' >"$col/café.txt"
printf 'lower' >"$col/lower"
touch -d '1995-03-15 10:23' "$col/"*

run() {  # NAMES-setting (or "unset") -> the listing, no header, in out/FILES.BBS
  rm -f "$drive/out/"*
  local setting=(env -u TAVORIN_NAMES)
  [[ $1 != unset ]] && setting=(env "TAVORIN_NAMES=$1")
  (cd "$drive" && printf 'C:\\COL\rC:\\OUT\r\ryn ' |
    "${setting[@]}" TAVORIN_DRIVE_C="$drive" "$TAVORIN" >"$SCRATCH/screen" 2>"$SCRATCH/err")
  [[ -s "$SCRATCH/err" ]] && fail "standard error with TAVORIN_NAMES=$1: $(cat "$SCRATCH/err")"
  expect_equal "finished with TAVORIN_NAMES=$1" "$(cells "$SCRATCH/screen" 10 34 9)" "FINISHED!"
}

# The name of each entry line (a quoted one without its quotes), as UTF-8.
listed_names() {
  iconv -f CP437 -t UTF-8 "$drive/out/FILES.BBS" | tr -d '\r' | grep -v '^ ' |
    sed -E 's/^"([^"]*)".*/\1/; t; s/^([^ ]*) .*/\1/'
}

run host
count=0
while IFS= read -r name; do
  count=$((count + 1))
  [[ -e "$col/$name" ]] || fail "the listing names '$name', which is not a file of the collection"
done < <(listed_names)
expect_equal "an entry line for every file" "$count" "$(ls "$col" | wc -l)"

# Up to 12 characters the size still ends in column 22; a longer name is followed by one blank.
# The café line is code page 437 (é is byte 130), as every text of the listing.
listing=$(tr -d '\r' <"$drive/out/FILES.BBS")
for line in 'nodiz.zip            1 03-15-95  No description available for this file.' \
            'README               9 03-15-95  No description available for this file.' \
            '"My Long Name.zip" 3 03-15-95  No description available for this file.' \
            '"a quite long download name, v2.txt" 4 03-15-95  No description available for this file.' \
            'GAME1.ZIP            1 03-15-95  No description available for this file.' \
            "caf$(printf '\202').txt             1 03-15-95  No description available for this file." \
            'lower                5 03-15-95  No description available for this file.'; do
  grep -qxF -- "$line" <<<"$listing" || fail "no entry line: $line"
done

# Names an importer could not be given safely keep their DOS names: a character the code page
# lacks, a control character, a double quote, a name too long for an importer's field.
extra="$SCRATCH/extra"
mkdir -p "$extra"
mv "$col/"* "$extra/"
printf 'a' >"$col/snow☃.txt"
printf 'a' >"$col/$(printf 'bell\a.txt')"
printf 'a' >"$col/say \"hi\".txt"
printf 'a' >"$col/$(printf 'n%.0s' $(seq 70)).txt"
touch -d '1995-03-15 10:23' "$col/"*
run host
expect_equal "DOS names where a host name cannot be carried" "$(listed_names | sort | tr '\n' ' ')" \
  "BELL_~1.TXT NNNNNN~1.TXT SAY_HI~1.TXT SNOW__~1.TXT "
rm -f "$col/"*
mv "$extra/"* "$col/"

# Unset, or any other value: the DOS names, as always.
for setting in unset dos HOST ''; do
  run "$setting"
  expect_equal "DOS names with TAVORIN_NAMES='$setting'" "$(listed_names | tr '\n' ' ')" \
    "AQUITE~1.TXT CAF__~1.TXT GAME1.ZIP LOWER. MYLONG~1.ZIP NODIZ.ZIP README. "
done
finish

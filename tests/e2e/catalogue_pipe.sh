# A whole catalogue in pipe mode: real archives in, the listing compared byte for byte.
source "$(dirname "$0")/lib.bash"
need_archives

export TZ=UTC
drive="$SCRATCH/drive"
mkdir -p "$drive/src" "$drive/out"
cp "$archives/DEFLATE.ZIP" "$archives/NODIZ.ZIP" "$archives/ARJM1.ARJ" "$archives/IMPLDIZ.ZIP" "$drive/src/"
cp "$archives/DEFLATE.ZIP" "$drive/src/game one.zip"   # a long host name: listed as GAMEON~1.ZIP
printf 'plain text\r\n' >"$drive/src/readme.txt"
printf 'an old listing\r\n' >"$drive/out/FILES.BBS"
touch -d '1995-03-15 10:23' "$drive/src/"*

# Digit groups as the directory listing writes them.
grouped() { local n=$1 out=""; while ((${#n} > 3)); do out=",${n: -3}$out"; n=${n:0:${#n}-3}; done; echo "$n$out"; }

entry() {  # name on the listing, host file, description file or "" -> expected entry block
  local name=$1 file=$2 diz=$3 size line first=1
  size=$(grouped "$(stat -c %s "$file")")
  printf '%s%*s%s 03-15-95 ' "$name" $((22 - ${#name} - ${#size})) "" "$size"
  if [[ -z "$diz" ]]; then
    printf ' No description available for this file.\r\n'
    return
  fi
  while IFS= read -r line || [[ -n "$line" ]]; do
    line=${line%$'\r'}
    if ((first)); then printf ' %s\r\n' "$line"; first=0; else printf '%33s%s\r\n' "" "$line"; fi
  done <"$diz"
}

expected="$SCRATCH/expected"
{
  printf '             File Listing created %s by TAVORIN-LEXA v3.0\r\n' "$(date +%m-%d-%Y)"
  printf '%26sWritten for BBS sysops\r\n' ""
  printf '%s\r\n' "$(printf '=%.0s' $(seq 79))"
  printf ' File Name      Bytes    Date              Description\r\n'
  printf '%s\r\n' "$(printf '=%.0s' $(seq 79))"
  entry ARJM1.ARJ "$drive/src/ARJM1.ARJ" "$archives/ARJM1.diz.expected"
  entry DEFLATE.ZIP "$drive/src/DEFLATE.ZIP" "$archives/DEFLATE.diz.expected"
  entry GAMEON~1.ZIP "$drive/src/game one.zip" "$archives/DEFLATE.diz.expected"
  entry IMPLDIZ.ZIP "$drive/src/IMPLDIZ.ZIP" "$archives/IMPLDIZ.diz.expected"
  entry NODIZ.ZIP "$drive/src/NODIZ.ZIP" ""
  entry README.TXT "$drive/src/readme.txt" ""
} >"$expected"

(cd "$drive" && printf 'C:\\SRC\rC:\\OUT\r\ryyx' | TAVORIN_DRIVE_C="$drive" "$TAVORIN" >"$SCRATCH/screen" 2>"$SCRATCH/err")
screen="$SCRATCH/screen"
cmp -s "$drive/out/FILES.BBS" "$expected" || {
  fail "listing differs from the expected bytes"
  diff <(cat -A "$expected") <(cat -A "$drive/out/FILES.BBS") | head -20 >&2
}
expect_equal "old listing kept as FILES.OLD" "$(cat "$drive/out/FILES.OLD")" $'an old listing\r'
expect_equal "target holds only the listings" "$(ls "$drive/out" | sort | tr '\n' ' ')" "FILES.BBS FILES.OLD "
expect_equal "source untouched" "$(ls "$drive/src" | wc -l)" 6
expect_equal "closing line" "$(cells "$screen" 12 22 38)" "Text file: FILES.BBS written to C:\\OUT"
expect_equal "finished" "$(cells "$screen" 10 34 9)" "FINISHED!"
[[ -s "$SCRATCH/err" ]] && fail "standard error: $(cat "$SCRATCH/err")"

# The same run with COMSPEC naming the command processor as a program of its own: the same bytes.
rm -f "$drive/out/"*
printf 'an old listing\r\n' >"$drive/out/FILES.BBS"
(cd "$drive" && printf 'C:\\SRC\rC:\\OUT\r\ryyx' |
  COMSPEC="$BUILD_DIR/tavorin-cmd" TAVORIN_DRIVE_C="$drive" "$TAVORIN" >"$SCRATCH/screen" 2>"$SCRATCH/err")
cmp -s "$drive/out/FILES.BBS" "$expected" || fail "listing through COMSPEC differs"
expect_equal "backup through COMSPEC" "$(cat "$drive/out/FILES.OLD")" $'an old listing\r'

# A COMSPEC that cannot be started: the directory command fails, so the invalid-path screen.
status=0
(cd "$drive" && printf 'C:\\SRC\rC:\\OUT\r\ryy' |
  COMSPEC="$SCRATCH/no-such-processor" TAVORIN_DRIVE_C="$drive" "$TAVORIN" >"$SCRATCH/screen" 2>"$SCRATCH/err") ||
  status=$?
expect_equal "refused, the keys then at their end: exit status" "$status" 3
grep -q 'Invalid source or target directory path.' "$SCRATCH/screen" || fail "no invalid-path screen for a missing COMSPEC"
finish

# Archives in the middle of the source folder that the running user may not read (mode 000): each
# is listed without a description, the run goes on to the end of the folder and finishes, and
# standard error names each with the operation and the host's reason. The listing is byte for byte
# the one of the same folder where those files hold no archive at all (the same names, sizes and
# dates).
source "$(dirname "$0")/lib.bash"
need_archives

if [[ $(id -u) -ne 0 ]] || ! command -v setpriv >/dev/null; then
  echo "not root (or no setpriv): a user who may not read a file cannot be had: skipped"
  exit 77
fi
if ! setpriv --reuid=nobody --regid=nogroup --clear-groups test -x "$TAVORIN"; then
  echo "the program is not reachable as user nobody: skipped"
  exit 77
fi

export TZ=UTC
chmod 755 "$SCRATCH"
unreadable=(ARJM2.ARJ BZIP2.ZIP)
fresh() {  # drive
  rm -rf "$1"
  mkdir -p "$1/src" "$1/out"
  cp "$archives/ARJM1.ARJ" "$archives/ARJM2.ARJ" "$archives/BZIP2.ZIP" "$archives/DEFLATE.ZIP" "$1/src/"
  chmod 755 "$1" "$1/src"
  chmod 777 "$1/out"
}
run() {  # drive, exit status expected
  local status=0
  (cd "$1" && printf 'C:\\SRC\rC:\\OUT\r\ryyx' | TAVORIN_DRIVE_C="$1" timeout 20 \
    setpriv --reuid=nobody --regid=nogroup --clear-groups -- "$TAVORIN" >"$1.screen" 2>"$1.err") ||
    status=$?
  expect_equal "the run in $1: exit status" "$status" "$2"
}

drive="$SCRATCH/drive"
fresh "$drive"
for name in "${unreadable[@]}"; do chmod 000 "$drive/src/$name"; done
touch -d '1995-03-15 10:23' "$drive/src/"*
run "$drive" 7

reference="$SCRATCH/reference"
fresh "$reference"
for name in "${unreadable[@]}"; do
  head -c "$(stat -c %s "$reference/src/$name")" /dev/zero >"$reference/src/$name"
done
touch -d '1995-03-15 10:23' "$reference/src/"*
run "$reference" 0

expect_equal "finished" "$(cells "$drive.screen" 10 34 9)" "FINISHED!"
if ! cmp -s "$drive/out/FILES.BBS" "$reference/out/FILES.BBS"; then
  fail "the listing differs from the one without those archives"
  diff <(cat -v "$reference/out/FILES.BBS") <(cat -v "$drive/out/FILES.BBS") >&2 || true
fi
grep -q '^DEFLATE.ZIP .* No description' "$drive/out/FILES.BBS" &&
  fail "the archive after the unreadable ones lost its description"
expect_equal "one reason for each unreadable archive" "$(cat "$drive.err")" \
  "tavorin: C:\\SRC\\ARJM2.ARJ ($drive/src/ARJM2.ARJ): cannot read: Permission denied
tavorin: C:\\SRC\\BZIP2.ZIP ($drive/src/BZIP2.ZIP): cannot read: Permission denied"
expect_equal "nothing of the run's left in the target" "$(ls "$drive/out")" "FILES.BBS"

# With every format looked for by content, a file of any name may be an archive: one that cannot
# be read is told once, whether an archive by name (its extraction tells) or not (its look).
formats="$SCRATCH/formats"
fresh "$formats"
cp "$archives/DEFLATE.ZIP" "$formats/src/GAME.EXE"
chmod 000 "$formats/src/GAME.EXE" "$formats/src/BZIP2.ZIP"
TAVORIN_FORMATS=all run "$formats" 7
expect_equal "with the formats setting: one reason for each unreadable file" "$(cat "$formats.err")" \
  "tavorin: C:\\SRC\\GAME.EXE ($formats/src/GAME.EXE): cannot read: Permission denied
tavorin: C:\\SRC\\BZIP2.ZIP ($formats/src/BZIP2.ZIP): cannot read: Permission denied"
grep -q '^GAME.EXE .* No description' "$formats/out/FILES.BBS" ||
  fail "the unreadable GAME.EXE is not listed without a description"
finish

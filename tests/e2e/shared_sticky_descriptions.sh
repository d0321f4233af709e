# A shared sticky target where another local user keeps a FILE_ID.DIZ of their own: the run (as
# root, who could read and remove it) never lists that text as an archive's description. Each
# entry shows its own archive's description or none; the other user's file is left where it is;
# the entries that could not take their description because of it are named on standard error;
# and nothing of the run's own is left in the target.
source "$(dirname "$0")/lib.bash"
need_archives

if [[ $(id -u) -ne 0 ]] || ! command -v setpriv >/dev/null; then
  echo "not root (or no setpriv): a second user cannot be had: skipped"
  exit 77
fi

export TZ=UTC
chmod 755 "$SCRATCH"
drive="$SCRATCH/drive"
screen="$SCRATCH/screen"
fresh() {
  rm -rf "$drive"
  mkdir -p "$drive/src" "$drive/out"
  chmod 755 "$drive" "$drive/src"
  chmod 1777 "$drive/out"
  for i in $(seq -w 1 100); do
    cp "$archives/DEFLATE.ZIP" "$drive/src/D$i.ZIP"
    cp "$archives/NODIZ.ZIP" "$drive/src/N$i.ZIP"
  done
  touch -d '1995-03-15 10:23' "$drive/src/"*
}
run() {  # env assignments...
  status=0
  (cd "$drive" && printf 'C:\\SRC\rC:\\OUT\r\ryyx' |
    env TAVORIN_DRIVE_C="$drive" "$@" timeout 60 "$TAVORIN" >"$screen" 2>"$SCRATCH/err") ||
    status=$?
}
first_diz_line=$(head -1 "$archives/DEFLATE.diz.expected" | tr -d '\r')
check() {  # what the listing, the target and standard error must show
  local listing="$drive/out/FILES.BBS"
  local text
  text=$(tr -d '\r' <"$listing")
  expect_equal "$what: finished" "$(cells "$screen" 10 34 9)" "FINISHED!"
  # Entries unreadable once an entry could not take its description.
  expect_equal "$what: exit status" "$status" "$([[ -s "$SCRATCH/err" ]] && echo 7 || echo 0)"
  grep -q THEIRS "$listing" && fail "$what: the other user's text is in the listing"
  local wrong
  wrong=$(awk -v own=" $first_diz_line" '
    /^[DN][0-9]+\.ZIP/ && !(/^D/ && substr($0, length($0) - length(own) + 1) == own) &&
      !/ No description available for this file\.$/' <<<"$text")
  [[ -z "$wrong" ]] || fail "$what: entries with a description not their own: $wrong"
  expect_equal "$what: the other user's file left alone" "$(stat -c %U "$drive/out/file_id.diz") $(cat "$drive/out/file_id.diz")" \
    "nobody THEIRS"
  [[ -e "$drive/out/FILE_ID.DIZ" ]] && fail "$what: the run's own description file was left"
  [[ -e "$drive/out/dirtemp" ]] && fail "$what: dirtemp was left"
  # Every archive listed without the description it holds is named there.
  local name
  for name in $(sed -n 's/^\(D[0-9]*\.ZIP\) .*No description available.*/\1/p' <<<"$text"); do
    grep -q "not taken as the description of $name: " "$SCRATCH/err" ||
      fail "$what: $name is listed without its description, and nothing says why"
  done
  local other
  other=$(grep -v ': not taken as the description of [DN][0-9]*\.ZIP: ' "$SCRATCH/err" || true)
  [[ -z "$other" ]] || fail "$what: unexpected lines on standard error: $other"
  # Every entry named there is listed without a description.
  for name in $(sed -n 's/.*not taken as the description of \([^:]*\):.*/\1/p' "$SCRATCH/err"); do
    grep -q "^$name .*No description available" <<<"$text" ||
      fail "$what: $name is named on standard error but listed with a description"
  done
}

# The other user creates the file whenever it is not there, all through the run.
what="built-in processor, a racing user"
fresh
setpriv --reuid=nobody --regid=nogroup --clear-groups -- bash -c 'while :; do [[ -e "$1/file_id.diz" ]] || echo THEIRS >"$1/file_id.diz" 2>/dev/null; done' \
  _ "$drive/out" &
racer=$!
for _ in $(seq 1 200); do [[ -e "$drive/out/file_id.diz" ]] && break; sleep 0.01; done
run
kill "$racer"
wait "$racer" 2>/dev/null || true
check

# A command processor of its own, after which the other user's file appears for every archive
# without a description: the file is not the running user's, so it is not the processor's.
what="processor of its own"
fresh
processor="$SCRATCH/processor"
cat >"$processor" <<SCRIPT
#!/bin/bash
'$BUILD_DIR/tavorin-cmd' "\$@"
case "\$2" in *\\N*.ZIP*) setpriv --reuid=nobody --regid=nogroup --clear-groups -- \
  bash -c 'echo THEIRS >"\$1/file_id.diz"' _ '$drive/out' 2>/dev/null ;; esac
exit 0
SCRIPT
chmod +x "$processor"
run COMSPEC="$processor"
check
[[ "$(tr -d '\r' <"$drive/out/FILES.BBS" | grep '^D001.ZIP')" == *"$first_diz_line" ]] ||
  fail "$what: the archive before the other user's file lost its own description"
finish

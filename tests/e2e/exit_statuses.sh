# Every way a run ends gives its own exit status, the same for the interactive program (keys from
# a pipe) and for tavorin catalog: each from a real run.
source "$(dirname "$0")/lib.bash"
need_archives

drive="$SCRATCH/drive"
fresh() {
  rm -rf "$drive"
  mkdir -p "$drive/src" "$drive/out" "$drive/empty" "$drive/plain"
  cp "$archives/DEFLATE.ZIP" "$drive/src/"
  echo text >"$drive/plain/README.TXT"
}
dialogue() {  # keys -> status
  fresh
  status=0
  (cd "$drive" && printf "$1" | TAVORIN_DRIVE_C="$drive" "$TAVORIN" >"$SCRATCH/screen" 2>"$SCRATCH/err") ||
    status=$?
}
catalog_run() {  # words... -> status
  fresh
  status=0
  (cd "$drive" && "$TAVORIN" catalog "$@" >"$SCRATCH/out" 2>"$SCRATCH/err") || status=$?
}

while IFS='|' read -r want keys what; do
  dialogue "$keys"
  expect_equal "dialogue, $what: exit status" "$status" "$want"
done <<'CASES'
0|C:\\SRC\rC:\\OUT\r\ryyx|a whole listing
6|\r|an empty source answer
5|C:\\EMPTY\rC:\\OUT\r\ryy|no files
5|C:\\PLAIN\rC:\\OUT\r\rny|no archives
3|C:\\NOPE\r\r\ryy|a refused path, the keys then at their end
3|C:\\SRC\rC:\\OUT\rNUL\ryy|a refused list name, the keys then at their end
4|C:\\SRC\rC:\\OUT\rAB\ryy|a disk error (a list name without a backup name)
1|C:\\SRC\r|the keys at their end in the questions
CASES

# A refused path names the host path it maps to: the host names as far as the drive's folders
# lead, then the rest as typed.
dialogue 'C:\\SRC\\NOPE\\DEEPER\r\r\ryy'
expect_equal "a refused path: the reason" "$(cat "$SCRATCH/err")" \
  "tavorin: C:\\SRC\\NOPE\\DEEPER ($drive/src/NOPE/DEEPER): cannot enter: Path not found"

while IFS='|' read -r want words what; do
  # shellcheck disable=SC2086 # the words are split on purpose
  catalog_run $words
  expect_equal "catalog $words ($what): exit status" "$status" "$want"
done <<'CASES'
0|src out|a whole listing
0|src|a whole listing in the source
5|empty out|no files
5|--archives-only plain out|no archives
3|nope out|a missing source
3|src nope|a missing target
3|--list NUL src out|a device for the list name
3|--list ABCDEFGHIJ.TXT src out|a list name of 12 characters or more
4|--list AB src out|a disk error (a list name without a backup name)
2||no source
2|src out more|a third folder
2|--frobnicate src|an unknown option
2|--list|an option without its value
2|--no-header=1 src|a value for a flag
CASES
[[ $(cat "$SCRATCH/err") == "tavorin: catalog: --no-header takes no value"* ]] ||
  fail "a usage error is not told: $(cat "$SCRATCH/err")"

# A signal N ends the program with 128 + N, from the dialogue and from the command line alike.
fresh
sleep 2 | (cd "$drive" && exec env TAVORIN_DRIVE_C="$drive" "$TAVORIN" >/dev/null 2>&1) &
program=$!
kill_after 300 TERM
expect_equal "dialogue, SIGTERM at the questions: exit status" "$status" 143
marker="$SCRATCH/stalled"
processor="$SCRATCH/processor"
cat >"$processor" <<SCRIPT
#!/bin/bash
case "\$2" in *DEFLATE.ZIP*) echo \$\$ >'$marker'; exec sleep 20 ;; esac
exec '$BUILD_DIR/tavorin-cmd' "\$@"
SCRIPT
chmod +x "$processor"
fresh
COMSPEC="$processor" "$TAVORIN" catalog "$drive/src" "$drive/out" 2>/dev/null &
program=$!
for _ in $(seq 1 100); do [[ -e "$marker" ]] && break; sleep 0.1; done
kill_after 1 TERM
expect_equal "catalog, SIGTERM while an archive is read: exit status" "$status" 143
kill "$(cat "$marker")" 2>/dev/null || true
finish

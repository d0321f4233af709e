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

# A database or a web index that fails: the listing is written whole all the same, the reason
# is told on standard error, and the run ends with status 1; so do search and duplicates on a
# database they cannot read. A database locked by another process is given up after a minute's
# wait: that case runs beside the others.
index="$SCRATCH/index"
mkdir -p "$index/src" "$index/out" "$index/locked-out"
cp "$archives/DEFLATE.ZIP" "$index/src/"
if command -v sqlite3 >/dev/null; then
  "$TAVORIN" catalog --quiet --database "$index/locked.db" "$index/src" "$index/locked-out"
  hold_database "$index/locked.db" $'BEGIN IMMEDIATE;\nINSERT INTO runs(started) VALUES (0);'
  rm "$index/locked-out/FILES.BBS"
  "$TAVORIN" catalog --quiet --database "$index/locked.db" "$index/src" "$index/locked-out" \
    2>"$index/locked-err" &
  locked_run=$!
else
  echo "sqlite3 is not installed: the locked database case is skipped"
fi
"$TAVORIN" catalog --quiet --database "$index/newer.db" "$index/src" "$index/out"
printf '\x00\x00\x00\x63' | dd of="$index/newer.db" bs=1 seek=60 conv=notrunc status=none  # user_version 99
printf 'plain text, not a database\n' >"$index/text.db"
touch "$index/a-file"
index_run() {  # words... -> status, the last line of standard error
  rm -f "$index/out/FILES.BBS"
  status=0
  "$TAVORIN" "$@" >/dev/null 2>"$index/err" || status=$?
  reason=$(tail -n 1 "$index/err")
}
while IFS='|' read -r want words reason_wanted what; do
  # shellcheck disable=SC2086 # the words are split on purpose
  index_run $words
  expect_equal "$what: exit status" "$status" "$want"
  [[ $reason == $reason_wanted ]] || fail "$what: the reason: $(cat "$index/err")"
  if [[ $words == catalog* && ! -s "$index/out/FILES.BBS" ]]; then fail "$what: no listing"; fi
done <<CASES
1|catalog --quiet --database $index/text.db $index/src $index/out|tavorin: $index/text.db: cannot open the database: file is not a database|catalog, a file that is not a database
1|catalog --quiet --database $index/newer.db $index/src $index/out|tavorin: $index/newer.db: cannot open the database: the database is of version 99, newer than this program's *|catalog, a newer database
1|catalog --quiet --database $index/no/such.db $index/src $index/out|tavorin: $index/no/such.db: cannot open the database: unable to open database file|catalog, a database in a missing folder
1|catalog --quiet --database $index/web.db --html $index/a-file $index/src $index/out|tavorin: $index/a-file: cannot write the web index: *Not a directory|catalog, a web index into a file
1|search --database $index/text.db word|tavorin search: $index/text.db: file is not a database|search, a file that is not a database
1|search --database $index/newer.db word|tavorin search: $index/newer.db: the database is of version 99, newer than this program's *|search, a newer database
1|search --database $index/absent.db word|tavorin search: $index/absent.db: unable to open database file|search, no database
1|duplicates --database $index/text.db|tavorin duplicates: $index/text.db: file is not a database|duplicates, a file that is not a database
CASES
# The dialogue ends the same way.
fresh
status=0
(cd "$drive" && printf 'C:\\SRC\rC:\\OUT\r\ryyx' |
  TAVORIN_DRIVE_C="$drive" TAVORIN_DATABASE="$index/text.db" "$TAVORIN" >"$SCRATCH/screen" 2>"$SCRATCH/err") ||
  status=$?
expect_equal "dialogue, a file that is not a database: exit status" "$status" 1
expect_equal "dialogue, a file that is not a database: the reason" "$(cat "$SCRATCH/err")" \
  "tavorin: $index/text.db: cannot open the database: file is not a database"
[[ -s "$drive/out/FILES.BBS" ]] || fail "dialogue, a file that is not a database: no listing"

# A full disk under the database (a small tmpfs of a mount namespace of the test's own).
private_mounts=(unshare -m)
[[ $(id -u) -eq 0 ]] || private_mounts=(unshare -rm)
mkdir -p "$index/small"
if "${private_mounts[@]}" mount -t tmpfs -o size=64k tmpfs "$index/small" 2>/dev/null; then
  status=0
  "${private_mounts[@]}" bash -c 'set -e; mount -t tmpfs -o size=64k tmpfs "$2/small"
    head -c 60000 /dev/zero >"$2/small/filler"
    exec "$1" catalog --quiet --database "$2/small/full.db" "$2/src" "$2/out"' \
    _ "$TAVORIN" "$index" 2>"$index/err" || status=$?
  expect_equal "catalog, a full disk under the database: exit status" "$status" 1
  [[ $(tail -n 1 "$index/err") == "tavorin: $index/small/full.db: cannot "*": database or disk is full" ]] ||
    fail "catalog, a full disk under the database: the reason: $(cat "$index/err")"
else
  echo "no mount namespace of our own: the full disk under the database is skipped"
fi

if [[ -n ${locked_run:-} ]]; then
  status=0
  wait "$locked_run" || status=$?
  release_database
  expect_equal "catalog, a database locked by another process: exit status" "$status" 1
  expect_equal "catalog, a database locked by another process: the reason" "$(cat "$index/locked-err")" \
    "tavorin: $index/locked.db: cannot open the database: database is locked"
  [[ -s "$index/locked-out/FILES.BBS" ]] || fail "catalog, a locked database: no listing"
fi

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

# tavorin search and tavorin duplicates only read the database: its file and its write-ahead log
# keep their bytes, even when the command is the last connection to close while the log holds a
# run's changes; and a user who may only read the database (and not make files in its folder)
# can search it, a catalogue run writing to it meanwhile included.
source "$(dirname "$0")/lib.bash"
command -v sqlite3 >/dev/null || { echo "sqlite3 is not installed: skipped"; exit 77; }

export TZ=UTC
area="$SCRATCH/area"
store="$SCRATCH/store"
database="$store/files.db"
mkdir -p "$area" "$store" "$SCRATCH/out"
for i in $(seq -w 1 300); do printf 'file %s\r\n' "$i" >"$area/F$i.TXT"; done
cp "$area/F001.TXT" "$area/TWIN.TXT"

catalogue() {
  "$TAVORIN" catalog --quiet --no-header --database "$database" "$area" "$SCRATCH/out" 2>"$SCRATCH/err" ||
    fail "catalog: status $? $(cat "$SCRATCH/err")"
}
fingerprint() { md5sum "$database" "$database-wal" 2>&1 || true; }
found() {  # status and first line of a search for F001, run by "$@"
  local status=0
  "$@" "$TAVORIN" search --database "$database" F001 >"$SCRATCH/found" 2>"$SCRATCH/err" || status=$?
  echo "$status $(head -1 "$SCRATCH/found")$(cat "$SCRATCH/err")"
}

# A catalogue run leaves the log beside the database, emptied by its checkpoint.
catalogue
expect_equal "the log after a run" "$(stat -c %s "$database-wal" 2>&1)" "0"
[[ -e "$database-shm" ]] || fail "no -shm file after a run"

# A run's changes left in the log: another connection (one that does not checkpoint when it
# closes) was open while the run ended, so the run was not the last to close.
hold_database "$database" $'.dbconfig no_ckpt_on_close on\nSELECT count(*) FROM runs;'
printf 'new\r\n' >"$area/F0010.TXT"
catalogue
release_database
[[ $(stat -c %s "$database-wal") -gt 0 ]] || fail "the run's changes are not in the log"
before=$(fingerprint)
status=0
"$TAVORIN" search --database "$database" F0010 >"$SCRATCH/found" 2>"$SCRATCH/err" || status=$?
expect_equal "a search of the log's changes" "$status $(head -1 "$SCRATCH/found")" "0 $area/F0010.TXT  5  $(date -r "$area/F0010.TXT" '+%Y-%m-%d %H:%M')"
"$TAVORIN" duplicates --database "$database" >"$SCRATCH/duplicates" 2>"$SCRATCH/err" ||
  fail "duplicates: status $? $(cat "$SCRATCH/err")"
grep -q "^Same file, 2 copies" "$SCRATCH/duplicates" || fail "duplicates: $(cat "$SCRATCH/duplicates")"
expect_equal "the database and its log after search and duplicates" "$(fingerprint)" "$before"

if [[ $(id -u) -ne 0 ]] || ! command -v setpriv >/dev/null; then
  echo "not root (or no setpriv): the cases of a user who may only read are skipped"
  finish
  exit
fi
as_nobody() { setpriv --reuid=nobody --regid=nogroup --clear-groups -- "$@"; }
chmod a+rx "$SCRATCH"
chmod 755 "$store" "$area"
chmod 644 "$database" "$database-wal" "$database-shm"
catalogue

# The database, its log and its folder only readable: found, nothing changed.
before=$(fingerprint)
expect_equal "a search by a user who may only read" "$(found as_nobody)" \
  "0 $area/F001.TXT  10  $(date -r "$area/F001.TXT" '+%Y-%m-%d %H:%M')"
as_nobody "$TAVORIN" duplicates --database "$database" >/dev/null 2>"$SCRATCH/err" ||
  fail "duplicates by a user who may only read: status $? $(cat "$SCRATCH/err")"
expect_equal "the database after that user's search" "$(fingerprint)" "$before"

# Searches by that user while catalogue runs change every entry: each one finds its entry.
(for _ in 1 2 3; do touch "$area"/*; catalogue; done) &
writer=$!
searches=0
while kill -0 "$writer" 2>/dev/null; do
  result=$(found as_nobody)
  [[ $result == "0 $area/F001.TXT  10 "* ]] || fail "a search during a run: $result"
  searches=$((searches + 1))
done
wait "$writer"
echo "$searches searches during the runs"

# Without the log and the -shm file (a database another program left): the user is told why,
# and the folder gets nothing. With a folder the user may write, the search makes them.
rm "$database-wal" "$database-shm"
before=$(fingerprint)
result=$(found as_nobody)
[[ $result == "1 tavorin search: $database: "*"its -wal and -shm files are not both there, and this user may not make them"* ]] ||
  fail "a search without the log in a read-only folder: $result"
expect_equal "the folder after that" "$(ls "$store")" "files.db"
chmod 777 "$store"
expect_equal "a search without the log in a folder the user may write" "$(found as_nobody)" \
  "0 $area/F001.TXT  10  $(date -r "$area/F001.TXT" '+%Y-%m-%d %H:%M')"
expect_equal "the database after that" "$(md5sum "$database")" "$(head -1 <<<"$before")"
finish

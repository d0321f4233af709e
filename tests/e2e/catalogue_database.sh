# Runs of the real program with TAVORIN_DATABASE: the database's rows against the listing for
# the sample collection and a second folder beside it; a later run after files were added,
# changed and removed; runs killed at random moments (the database opens, passes its integrity
# check, and the folder is whole, as the last whole run left it or as this one would); search and
# duplicates over what the runs wrote. KILL_SEED repeats a series of kills.
source "$(dirname "$0")/lib.bash"
samples="$(dirname "$0")/../../samples"
command -v sqlite3 >/dev/null || { echo "sqlite3 is not installed: skipped"; exit 77; }

export TZ=UTC
database="$SCRATCH/catalogue.db"
q() { sqlite3 -batch "$database" "$@"; }

# One interactive run of the folder, no header: keys as the README gives them.
catalogue() {  # folder
  mkdir -p "$SCRATCH/out"
  printf 'D:\\\rE:\\\r\ryNx' |
    TAVORIN_DATABASE="$database" TAVORIN_DRIVE_D="$1" TAVORIN_DRIVE_E="$SCRATCH/out" \
      "$TAVORIN" >"$SCRATCH/screen" 2>"$SCRATCH/err"
  if [[ -s "$SCRATCH/err" ]]; then fail "standard error: $(cat "$SCRATCH/err")"; fi
}

# The listing drawn from the database's rows of the folder, in the listing's own layout.
listing_from_database() {  # folder
  q "SELECT printf('%-12s%10s%s ', dos_name, size_text, date_text) ||
       CASE WHEN found THEN replace(CAST(description AS TEXT), char(13, 10),
                                    char(13, 10) || printf('%33s', ''))
            ELSE 'No description available for this file.' END || char(13)
     FROM entries e JOIN folders f ON f.id = e.folder
     WHERE f.path = '$1' AND gone_run IS NULL ORDER BY number"
}

expect_rows_match_listing() {  # what folder
  listing_from_database "$2" >"$SCRATCH/from-database"
  cmp -s "$SCRATCH/from-database" "$SCRATCH/out/FILES.BBS" || {
    fail "$1: the database's rows differ from the listing"
    diff <(iconv -f CP437 -t UTF-8 "$SCRATCH/out/FILES.BBS") \
      <(iconv -f CP437 -t UTF-8 "$SCRATCH/from-database") | head -20 >&2
  }
}

collection="$SCRATCH/tree/collection"
other="$SCRATCH/tree/mirror"
"$samples/make-collection" --copy "$collection"
mkdir -p "$other"
cp -p "$collection/DRAGDOOR.ZIP" "$other/DOOR.ZIP"                 # the same file again
cp -p "$collection/README" "$other/readme.txt"
printf 'neither here nor there\r\n' >"$other/NOTES.TXT"

catalogue "$collection"
expect_rows_match_listing "sample collection" "$collection"
expect_equal "schema version" "$(q 'PRAGMA user_version')" "4"
expect_equal "journal" "$(q 'PRAGMA journal_mode')" "wal"
expect_equal "a file's checksums" "$(q "SELECT sha256, printf('%08x', crc32) FROM entries WHERE host_name = 'README'")" \
  "$(sha256sum <"$collection/README" | cut -d' ' -f1)|$(gzip -c <"$collection/README" | tail -c8 | od -An -tx4 -N4 | tr -d ' ')"
expect_equal "the name with blanks" "$(q "SELECT dos_name || '|' || size FROM entries WHERE host_name = 'My Long Name v2.zip'")" \
  "MYLONG~1.ZIP|$(stat -c %s "$collection/My Long Name v2.zip")"
expect_equal "why one has none" "$(q "SELECT missing_reason FROM entries WHERE dos_name = 'PATCH11.ZIP'")" \
  "no FILE_ID.DIZ in the archive"
catalogue "$other"
expect_rows_match_listing "second folder" "$other"
expect_equal "folders" "$(q 'SELECT count(*) FROM folders')" "2"
expect_equal "runs" "$(q 'SELECT count(*) FROM runs WHERE finished IS NOT NULL')" "2"

# Search and duplicates over the two folders.
expect_equal "search" "$("$TAVORIN" search --database "$database" dragon keep | head -1)" \
  "$collection/DRAGDOOR.ZIP  1,050  1995-11-02 12:00"
"$TAVORIN" duplicates --database "$database" >"$SCRATCH/duplicates"
grep -q "^Same file, 2 copies of 1,050 bytes" "$SCRATCH/duplicates" || fail "duplicates: $(cat "$SCRATCH/duplicates")"

# The command line's way in fills the same database; a database that cannot be opened is told,
# the listing is written all the same, and the run ends with status 1.
"$TAVORIN" catalog --no-header --database "$SCRATCH/cli.db" "$other" "$SCRATCH/out" 2>"$SCRATCH/err" ||
  fail "catalog --database: status $? $(cat "$SCRATCH/err")"
expect_equal "catalog --database" "$(sqlite3 "$SCRATCH/cli.db" 'SELECT group_concat(host_name) FROM entries ORDER BY number')" \
  "DOOR.ZIP,NOTES.TXT,readme.txt"
rm "$SCRATCH/out/FILES.BBS"
status=0
"$TAVORIN" catalog --database "$SCRATCH/no/such/folder.db" "$other" "$SCRATCH/out" 2>"$SCRATCH/err" || status=$?
expect_equal "an unusable database's status" "$status" "1"
grep -q 'folder.db.*cannot open the database' "$SCRATCH/err" || fail "not told: $(cat "$SCRATCH/err")"
[[ -s "$SCRATCH/out/FILES.BBS" ]] || fail "no listing beside an unusable database"

# A ZIP row's method is its description member's, as the method column of `unzip -v` names it;
# none where the archive holds no description (HWREDUCE.ZIP) or it could not be read (PPMd,
# encrypted).
if [[ -d "$FIXTURES_DIR/archives" ]]; then
  zip_methods="BZIP2.ZIP|BZip2
DEFL64Z.ZIP|Def64N
DEFLATE.ZIP|Defl:X
EMPTYDIZ.ZIP|Stored
ENCRYPT.ZIP|
HWREDUCE.ZIP|
IMPLDIZ.ZIP|Implode
LZMA.ZIP|LZMA
PPMD.ZIP|
SHRKDIZ.ZIP|Shrunk
ZIP64.ZIP|Defl:N"
  mkdir -p "$SCRATCH/zips" "$SCRATCH/zips-out"
  while IFS='|' read -r name _; do cp "$FIXTURES_DIR/archives/$name" "$SCRATCH/zips/"; done <<<"$zip_methods"
  "$TAVORIN" catalog --quiet --no-header --database "$SCRATCH/zips.db" "$SCRATCH/zips" "$SCRATCH/zips-out" \
    2>"$SCRATCH/err" || fail "catalog of the ZIP fixtures: status $? $(cat "$SCRATCH/err")"
  expect_equal "ZIP methods" \
    "$(sqlite3 -batch "$SCRATCH/zips.db" "SELECT dos_name || '|' || method FROM entries ORDER BY dos_name")" \
    "$zip_methods"
else
  echo "fixtures folder absent ($FIXTURES_DIR/archives): the ZIP methods are not checked"
fi

# A tree through --recursive, its folders in child processes at once: every folder's rows match
# its listing, all of them in the one run, and the web index holds every folder.
tree_db="$SCRATCH/tree.db"
mkdir -p "$SCRATCH/tree-web"
"$TAVORIN" catalog --recursive --jobs 3 --no-header --quiet --database "$tree_db" --html "$SCRATCH/tree-web" \
  "$SCRATCH/tree" "$SCRATCH/tree-lists" 2>"$SCRATCH/err" || fail "catalog --recursive: status $? $(cat "$SCRATCH/err")"
for folder in collection mirror; do
  cp "$SCRATCH/tree-lists/$folder/FILES.BBS" "$SCRATCH/out/FILES.BBS"
  database=$tree_db expect_rows_match_listing "tree folder $folder" "$SCRATCH/tree/$folder"
done
expect_equal "the tree's runs" "$(sqlite3 "$tree_db" 'SELECT count(*), count(finished) FROM runs')" "1|1"
expect_equal "the tree's folders" "$(sqlite3 "$tree_db" 'SELECT count(*) FROM folders WHERE run = 1')" "2"
expect_equal "the tree's web index" "$(ls "$SCRATCH/tree-web" | tr '\n' ' ')" \
  "folder-1.html folder-2.html index.html search.js style.css words.js "

# A later run: one file changed, one removed, one added.
first_run=$(q "SELECT r.seen_run FROM entries e JOIN entry_runs r ON r.entry = e.id WHERE host_name = 'README'")
printf 'changed\r\n' >>"$collection/README"
touch -d '1996-07-01 12:00' "$collection/README"
rm "$collection/SCREENS.ARJ"
cp -p "$other/NOTES.TXT" "$collection/NOTES.TXT"
catalogue "$collection"
expect_rows_match_listing "after the changes" "$collection"
second_run=$(q 'SELECT max(id) FROM runs')
expect_equal "changed" "$(q "SELECT changed_run = $second_run AND sha256 = '$(sha256sum <"$collection/README" | cut -d' ' -f1)' FROM entries WHERE host_name = 'README'")" "1"
expect_equal "removed" "$(q "SELECT e.gone_run, r.seen_run FROM entries e JOIN entry_runs r ON r.entry = e.id WHERE host_name = 'SCREENS.ARJ'")" "$second_run|$first_run"
expect_equal "added" "$(q "SELECT changed_run FROM entries WHERE host_name = 'NOTES.TXT' AND folder = 1")" "$second_run"
expect_equal "kept" "$(q "SELECT e.changed_run || '|' || r.seen_run FROM entries e JOIN entry_runs r ON r.entry = e.id WHERE host_name = 'ANSIART.ZIP'")" "$first_run|$second_run"

# A tree again after one folder was emptied and another removed: their entries are gone with the
# second run, the other folders' kept; a folder the run cannot read keeps its entries present.
areas="$SCRATCH/areas"
mkdir -p "$areas/kept" "$areas/emptied" "$areas/removed/deeper" "$areas/locked" "$SCRATCH/areas-lists"
for folder in kept emptied removed/deeper locked; do printf 'text\r\n' >"$areas/$folder/FILE.TXT"; done
areas_db="$SCRATCH/areas.db"
catalogue_areas() {
  "$TAVORIN" catalog --recursive --quiet --database "$areas_db" "$areas" "$SCRATCH/areas-lists"
}
areas_rows() {
  sqlite3 -batch "$areas_db" "SELECT substr(f.path, length('$areas') + 2) || ':' || coalesce(e.gone_run, '-')
    FROM entries e JOIN folders f ON f.id = e.folder ORDER BY f.path" | tr '\n' ' '
}
catalogue_areas 2>"$SCRATCH/err" || fail "catalog --recursive of the areas: status $? $(cat "$SCRATCH/err")"
rm "$areas/emptied/FILE.TXT"
rm -r "$areas/removed"
if [[ $(id -u) -eq 0 ]] && command -v setpriv >/dev/null; then
  chmod -R a+rwX "$SCRATCH/areas" "$SCRATCH/areas-lists" "$areas_db"*
  chmod a+rwx "$SCRATCH"
  chmod 000 "$areas/locked"
  status=0
  setpriv --reuid=nobody --regid=nogroup --clear-groups -- \
    "$TAVORIN" catalog --recursive --quiet --database "$areas_db" "$areas" "$SCRATCH/areas-lists" \
    2>"$SCRATCH/err" || status=$?
  expect_equal "the areas with an unreadable folder: exit status" "$status" 3
  chmod 755 "$areas/locked"
  expect_equal "emptied, removed and unreadable folders" "$(areas_rows)" "emptied:2 kept:- locked:- removed/deeper:2 "
else
  echo "not root (or no setpriv): the unreadable folder of the emptied folders case is skipped"
  catalogue_areas 2>"$SCRATCH/err" || fail "catalog --recursive of the areas again: $(cat "$SCRATCH/err")"
  expect_equal "emptied and removed folders" "$(areas_rows)" "emptied:2 kept:- locked:- removed/deeper:2 "
fi
areas_seen() {
  sqlite3 "$areas_db" "SELECT r.seen_run FROM entry_runs r JOIN entries e ON e.id = r.entry
    JOIN folders f ON f.id = e.folder WHERE f.path = '$areas/$1'"
}
expect_equal "the kept folder seen again" "$(areas_seen kept)" "2"
expect_equal "the emptied folder last seen by the first run" "$(areas_seen emptied)" "1"
# A run of one folder that now holds no files: its entries gone, the other folders' kept.
rm "$areas/kept/FILE.TXT"
status=0
"$TAVORIN" catalog --quiet --database "$areas_db" "$areas/kept" "$SCRATCH/areas-lists" 2>"$SCRATCH/err" || status=$?
expect_equal "one emptied folder: exit status" "$status" 5
expect_equal "one emptied folder" "$(areas_rows)" "emptied:2 kept:3 locked:- removed/deeper:2 "
expect_equal "the emptied folder's entry last seen by the run before" "$(areas_seen kept)" "2"

# Killed at random moments while a folder of many files is catalogued after a change to it:
# the folder is as the run before left it or as this run leaves it, never between.
big="$SCRATCH/big"
mkdir -p "$big"
for i in $(seq -w 1 1500); do printf 'file %s\r\n' "$i" >"$big/F$i.TXT"; done
catalogue "$big"
for i in $(seq -w 1501 1800); do printf 'file %s\r\n' "$i" >"$big/F$i.TXT"; done
before=$(q "SELECT count(*) FROM entries WHERE gone_run IS NULL AND folder = (SELECT id FROM folders WHERE path = '$big')")
expect_equal "the folder before" "$before" "1500"
seed=${KILL_SEED:-$RANDOM}
echo "kill seed $seed"
RANDOM=$seed
for attempt in $(seq 1 12); do
  signal=KILL
  ((attempt % 3 == 0)) && signal=TERM
  (exec env TAVORIN_DATABASE="$database" TAVORIN_DRIVE_D="$big" TAVORIN_DRIVE_E="$SCRATCH/out" \
    "$TAVORIN" < <(printf 'D:\\\rE:\\\r\ryNx') >/dev/null 2>&1) &
  program=$!
  kill_after $((RANDOM % 400)) "$signal"
  expect_equal "integrity after $signal (attempt $attempt)" "$(q 'PRAGMA integrity_check')" "ok"
  # The full-text words too: every entry there is found by its name's extension.
  state=$(q "SELECT count(*) || '|' || count(DISTINCT r.seen_run) || '|' ||
             count(*) FILTER (WHERE e.id IN (SELECT rowid FROM entry_words('txt'))) FROM entries e
             JOIN entry_runs r ON r.entry = e.id WHERE e.gone_run IS NULL AND folder = (SELECT id FROM folders WHERE path = '$big')")
  case $state in
    1500\|1\|1500 | 1800\|1\|1800) ;;
    *) fail "after $signal (attempt $attempt) the folder holds count|runs|words $state" ;;
  esac
done
catalogue "$big"
expect_equal "the folder after a whole run" \
  "$(q "SELECT count(*) FROM entries WHERE gone_run IS NULL AND folder = (SELECT id FROM folders WHERE path = '$big')")" "1800"

# Two processes writing one database at once, a folder each: both folders whole.
for n in 1 2; do
  mkdir -p "$SCRATCH/at-once/$n"
  for i in $(seq -w 1 1200); do printf 'file %s\r\n' "$i" >"$SCRATCH/at-once/$n/P$i.TXT"; done
done
"$TAVORIN" catalog --database "$SCRATCH/shared.db" "$SCRATCH/at-once/1" 2>"$SCRATCH/err1" & first=$!
"$TAVORIN" catalog --database "$SCRATCH/shared.db" "$SCRATCH/at-once/2" 2>"$SCRATCH/err2" & second=$!
wait "$first" || fail "the first of two at once: $(cat "$SCRATCH/err1")"
wait "$second" || fail "the second of two at once: $(cat "$SCRATCH/err2")"
expect_equal "two folders at once" \
  "$(sqlite3 "$SCRATCH/shared.db" "SELECT group_concat(n) FROM (SELECT count(*) AS n FROM entries GROUP BY folder)")" \
  "1200,1200"
finish

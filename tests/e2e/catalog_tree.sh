# tavorin catalog --recursive: a listing for every folder of the tree that holds files, each byte
# for byte the one a run of that folder alone writes, the same whatever --jobs; empty folders get
# none, a symbolic link to a folder is not followed and the summary says so, a folder's failure
# ends that folder only, and the tree's status is the worst of its folders'.
source "$(dirname "$0")/lib.bash"
need_archives
export TZ=UTC

tree="$SCRATCH/tree"
fresh_tree() {
  rm -rf "$tree"
  mkdir -p "$tree/games/arcade" "$tree/empty/deeper" "$tree/text"
  cp "$archives/DEFLATE.ZIP" "$archives/ARJM1.ARJ" "$tree/games/"
  cp "$archives/NODIZ.ZIP" "$tree/games/arcade/"
  cp "$archives/IMPLDIZ.ZIP" "$tree/"
  echo notes >"$tree/text/notes.txt"
  ln -s games "$tree/shortcut"
  ln -s gone "$tree/empty/dangling"  # leads nowhere: still no file to list
}
listings() {  # root -> every FILES.BBS under it, by relative path
  (cd "$1" && find . -name FILES.BBS | sort)
}

# The tree into itself, with one job and with four: the same listings, in the same folders.
fresh_tree
status=0
"$TAVORIN" catalog --recursive --jobs 1 "$tree" 2>"$SCRATCH/err1" || status=$?
expect_equal "one job: exit status" "$status" 0
expect_equal "the folders listed" "$(listings "$tree")" \
"./FILES.BBS
./games/FILES.BBS
./games/arcade/FILES.BBS
./text/FILES.BBS"
grep -qx "tavorin: not followed (a symbolic link): $tree/shortcut" "$SCRATCH/err1" ||
  fail "the symbolic link is not told: $(cat "$SCRATCH/err1")"
grep -q "^tavorin: 4 folders, 5 entries, 3 found, 2 missing, in " "$SCRATCH/err1" ||
  fail "the summary: $(cat "$SCRATCH/err1")"
mkdir -p "$SCRATCH/one-job"
(cd "$tree" && find . -name FILES.BBS -exec cp --parents {} "$SCRATCH/one-job" \;)

# Each folder's listing is what a run of that folder alone writes, into itself.
fresh_tree
for folder in "" games games/arcade text; do
  "$TAVORIN" catalog --quiet "$tree/$folder"
  cmp -s "$SCRATCH/one-job/$folder/FILES.BBS" "$tree/$folder/FILES.BBS" ||
    fail "the listing of '$folder' differs from a run of it alone"
done

fresh_tree
"$TAVORIN" catalog --recursive --jobs 4 "$tree" 2>"$SCRATCH/err4"
for listing in $(listings "$SCRATCH/one-job"); do
  cmp -s "$SCRATCH/one-job/$listing" "$tree/$listing" || fail "--jobs 4: $listing differs from --jobs 1's"
done
expect_equal "--jobs 4: the summary as --jobs 1's" \
  "$(grep -v '^tavorin: /' "$SCRATCH/err4" | sed 's/ in [0-9.]*s$//')" \
  "$(grep -v '^tavorin: /' "$SCRATCH/err1" | sed 's/ in [0-9.]*s$//')"

# A second run into the same tree lists no listing and no backup of an earlier one.
"$TAVORIN" catalog --recursive --quiet "$tree"
grep -qE '^(FILES\.BBS|FILES\.OLD) ' "$tree/games/FILES.BBS" && fail "a listing lists a listing"
[[ -f "$tree/games/FILES.OLD" ]] || fail "the older listing is not kept"

# A target apart: the same relative folders, made as needed; a target inside the tree is left out.
fresh_tree
"$TAVORIN" catalog --recursive --quiet "$tree" "$tree/lists"
expect_equal "target inside the tree: the listings" "$(listings "$tree/lists")" "$(listings "$SCRATCH/one-job")"
expect_equal "target inside the tree: nothing else" "$(listings "$tree" | grep -vc '^./lists/')" 0
for listing in $(listings "$SCRATCH/one-job"); do
  cmp -s "$SCRATCH/one-job/$listing" "$tree/lists/$listing" || fail "target apart: $listing differs"
done

# A folder whose older listing has two letter cases ends on a disk error; the others are whole.
fresh_tree
printf 'upper\r\n' >"$tree/games/FILES.BBS"
printf 'lower\r\n' >"$tree/games/files.bbs"
status=0
"$TAVORIN" catalog --recursive --jobs 3 "$tree" 2>"$SCRATCH/err" || status=$?
expect_equal "one folder fails: exit status" "$status" 4
grep -qx "tavorin: not finished: $tree/games: .*disk error (D:.FILES.BBS ($tree/games/FILES.BBS): cannot move aside: FILES.BBS and files.bbs both present)" "$SCRATCH/err" ||
  fail "the failed folder in the summary: $(cat "$SCRATCH/err")"
for listing in ./FILES.BBS ./games/arcade/FILES.BBS ./text/FILES.BBS; do
  cmp -s "$SCRATCH/one-job/$listing" "$tree/$listing" || fail "one folder fails: $listing is not whole"
done
expect_equal "the failed folder's older files kept" "$(cat "$tree/games/FILES.BBS" "$tree/games/files.bbs")" $'upper\r\nlower\r'

# A folder the run cannot read is told and ends that folder only (as a user the folder refuses).
if [[ $(id -u) -eq 0 ]] && command -v setpriv >/dev/null; then
  fresh_tree
  chmod -R a+rwX "$SCRATCH"
  chmod 000 "$tree/text"
  status=0
  setpriv --reuid=nobody --regid=nogroup --clear-groups -- \
    "$TAVORIN" catalog --recursive "$tree" 2>"$SCRATCH/err" || status=$?
  expect_equal "an unreadable folder: exit status" "$status" 3
  grep -qx "tavorin: $tree/text: cannot read the folder: Permission denied" "$SCRATCH/err" ||
    fail "the unreadable folder is not told: $(cat "$SCRATCH/err")"
  [[ -f "$tree/games/arcade/FILES.BBS" ]] || fail "an unreadable folder stopped the others"
  chmod 755 "$tree/text"
else
  echo "not root (or no setpriv): the unreadable folder case is skipped"
fi
finish

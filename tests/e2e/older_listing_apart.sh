# tavorin catalog --layout X FOLDER, the listing written into the folder it lists, run again and
# again: the synchronet, enigma and descript layouts keep the older listing in the subfolder
# OLDLIST (made when there is one to keep), whose importers' folder scans pass over subfolders;
# maximus and standard keep it beside, as before. Nothing is lost: the older listing is the
# listing of the run before, byte for byte. A name OLDLIST held by a symlink or a file is
# refused before anything is moved.
source "$(dirname "$0")/lib.bash"

samples="$(dirname "$0")/../../samples/collection"
area="$SCRATCH/area"

fresh() {
  rm -rf "$area" "$SCRATCH/elsewhere"
  mkdir -p "$area" "$SCRATCH/elsewhere"
  for file in ANSIART.ZIP README utils.zip; do cp "$samples/$file" "$area/"; done
}

catalog() {  # layout: the status
  local status=0
  "$TAVORIN" catalog --layout "$1" "$area" >/dev/null 2>"$SCRATCH/err" || status=$?
  echo "$status"
}

for layout in synchronet enigma descript maximus standard; do
  list=FILES.BBS backup=FILES.OLD
  [[ $layout == descript ]] && list=DESCRIPT.ION backup=DESCRIPT.OLD
  kept="$area/OLDLIST/$backup"
  [[ $layout == maximus || $layout == standard ]] && kept="$area/$backup"
  fresh
  expect_equal "$layout: first run" "$(catalog "$layout")" 0
  [[ -e "$area/OLDLIST" ]] && fail "$layout: OLDLIST made with no older listing to keep"
  for run in 2 3; do
    cp "$area/$list" "$SCRATCH/before"
    expect_equal "$layout: run $run" "$(catalog "$layout")" 0
    cmp -s "$kept" "$SCRATCH/before" || fail "$layout: run $run: the older listing not kept whole"
  done
  if [[ $kept == "$area/OLDLIST/"* ]]; then
    [[ -e "$area/$backup" ]] && fail "$layout: $backup beside the listing"
    expect_equal "$layout: what the folder holds" "$(cd "$area" && ls)" \
      "$(printf '%s\n' ANSIART.ZIP "$list" OLDLIST README utils.zip | LC_ALL=C sort)"
  else
    [[ -e "$area/OLDLIST" ]] && fail "$layout: OLDLIST made"
  fi
done

# Another target than the source: beside, as always.
fresh
mkdir "$SCRATCH/out"
"$TAVORIN" catalog --layout enigma "$area" "$SCRATCH/out" >/dev/null 2>&1
"$TAVORIN" catalog --layout enigma "$area" "$SCRATCH/out" >/dev/null 2>&1
[[ -f "$SCRATCH/out/FILES.OLD" && ! -e "$SCRATCH/out/OLDLIST" ]] ||
  fail "another target: the older listing not beside"

# --recursive: a folder's OLDLIST is no folder of the area.
fresh
"$TAVORIN" catalog --recursive --layout enigma "$area" >/dev/null 2>&1
"$TAVORIN" catalog --recursive --layout enigma "$area" >/dev/null 2>&1
[[ -f "$area/OLDLIST/FILES.OLD" && ! -e "$area/OLDLIST/FILES.BBS" ]] ||
  fail "--recursive: OLDLIST catalogued as a folder of the area"

# OLDLIST held by a symlink (into the area and out of it) or by a file: refused, nothing moved.
for planted in inside outside file; do
  fresh
  catalog enigma >/dev/null
  mkdir "$area/sub"
  case $planted in
    inside) ln -s sub "$area/OLDLIST" ;;
    outside) ln -s "$SCRATCH/elsewhere" "$area/OLDLIST" ;;
    file) echo "a file" >"$area/OLDLIST" ;;
  esac
  cp "$area/FILES.BBS" "$SCRATCH/before"
  expect_equal "OLDLIST a $planted: a disk error" "$(catalog enigma)" 4
  grep -q "OLDLIST.*: cannot keep the older listing in: not a directory" "$SCRATCH/err" ||
    fail "OLDLIST a $planted: not told: $(cat "$SCRATCH/err")"
  cmp -s "$area/FILES.BBS" "$SCRATCH/before" || fail "OLDLIST a $planted: the listing moved"
  [[ -z "$(ls -A "$area/sub")$(ls -A "$SCRATCH/elsewhere")" ]] || fail "OLDLIST a $planted: moved into it"
done

# The backup name in OLDLIST held by a symlink: refused as beside the listing.
fresh
catalog synchronet >/dev/null
mkdir "$area/OLDLIST"
ln -s "$SCRATCH/elsewhere/x" "$area/OLDLIST/FILES.OLD"
expect_equal "OLDLIST\\FILES.OLD a symlink: a disk error" "$(catalog synchronet)" 4
grep -q "cannot move aside: .*OLDLIST.FILES.OLD is not a file" "$SCRATCH/err" ||
  fail "OLDLIST\\FILES.OLD a symlink: not told: $(cat "$SCRATCH/err")"
[[ -f "$area/FILES.BBS" && -z "$(ls -A "$SCRATCH/elsewhere")" ]] ||
  fail "OLDLIST\\FILES.OLD a symlink: something moved"
finish

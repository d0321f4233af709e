# A listing written into the collection it lists: the second and third runs there list neither
# the listing nor its backup from the run before. In another collection they are files as any.
source "$(dirname "$0")/lib.bash"

export TZ=UTC
drive="$SCRATCH/drive"
mkdir -p "$drive/col" "$drive/other"
printf 'x' >"$drive/col/game1.zip"
printf 'text\r\n' >"$drive/col/readme.txt"

run() {  # source target list-name [environment...]
  local source=$1 target=$2 list=$3
  shift 3
  (cd "$drive" && printf '%s\r%s\r%s\ryn ' "$source" "$target" "$list" |
    env TAVORIN_DRIVE_C="$drive" "$@" "$TAVORIN" >"$SCRATCH/screen" 2>"$SCRATCH/err")
  [[ -s "$SCRATCH/err" ]] && fail "standard error: $(cat "$SCRATCH/err")"
  expect_equal "finished: $source into $target" "$(cells "$SCRATCH/screen" 10 34 9)" "FINISHED!"
}
names() { tr -d '\r' <"$1" | grep -v '^ ' | cut -c1-12 | sed 's/ *$//' | tr '\n' ' '; }

for pass in first second third; do
  run 'C:\COL' '' ''
  expect_equal "$pass run into the source" "$(names "$drive/col/FILES.BBS")" "GAME1.ZIP README.TXT "
done
[[ -f "$drive/col/FILES.OLD" ]] || fail "no backup after three runs"

# The same host folder reached through another drive counts as the same folder.
run 'C:\COL' 'E:\' '' TAVORIN_DRIVE_E="$drive/col"
expect_equal "the source through another drive" "$(names "$drive/col/FILES.BBS")" "GAME1.ZIP README.TXT "

# A list name of its own: that listing and its backup (LISTOLD) are left out likewise.
for pass in first second third; do
  run 'C:\COL' 'C:\COL' 'listing'
  expect_equal "$pass run of LISTING" "$(names "$drive/col/LISTING")" "FILES.BBS FILES.OLD GAME1.ZIP README.TXT "
done
[[ -f "$drive/col/LISTOLD" ]] || fail "no LISTOLD after three runs"

# Listed from another folder, the listings of that collection are files of it.
run 'C:\COL' 'C:\OTHER' ''
expect_equal "listings of a source that is not the target" "$(names "$drive/other/FILES.BBS")" \
  "FILES.BBS FILES.OLD GAME1.ZIP LISTING. LISTOLD. README.TXT "
finish

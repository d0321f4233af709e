# The older listing and description file are moved aside before the listing is written. When a
# move fails, or a file of the name in another letter case stays behind, the run ends with the
# disk-error screen and the older file is left exactly as it was: never emptied, never rewritten.
source "$(dirname "$0")/lib.bash"
need_archives

export TZ=UTC
drive="$SCRATCH/drive"
screen="$SCRATCH/screen"
fresh() {
  rm -rf "$drive"
  mkdir -p "$drive/src" "$drive/out"
  cp "$archives/NODIZ.ZIP" "$drive/src/"
}
run() {  # keys [env assignments...]
  local keys=$1
  shift
  status=0
  (cd "$drive" && printf "$keys" | env TAVORIN_DRIVE_C="$drive" "$@" "$TAVORIN" >"$screen" 2>"$SCRATCH/err") ||
    status=$?
}
expect_disk_error() {  # what
  expect_equal "$1: disk-error screen" "$(cells "$screen" 12 25 29)" " ABORTED DUE TO A DISK ERROR "
  expect_equal "$1: exit status" "$status" 4
  expect_equal "$1: names the target" "$(cells "$screen" 14 28 22)" "Cannot write to C:\\OUT"
  # The screen says the same for every cause; standard error says which.
  [[ -z ${2:-} ]] || expect_equal "$1: the reason" "$(cat "$SCRATCH/err")" "tavorin: $2"
}
keys='C:\\SRC\rC:\\OUT\r\ryyx'

# The backup name is a directory (here one the move could not even go into, a directory of the
# moved file's name that is not empty standing in its way): nothing is moved.
fresh
printf 'the older listing\r\n' >"$drive/out/FILES.BBS"
mkdir -p "$drive/out/FILES.OLD/FILES.BBS/inside"
run "$keys"
expect_disk_error "listing move fails" "C:\\OUT\\FILES.BBS ($drive/out/FILES.BBS): cannot move aside: C:\\OUT\\FILES.OLD is not a file"
expect_equal "listing move fails: older listing kept" "$(cat "$drive/out/FILES.BBS")" $'the older listing\r'
expect_equal "listing move fails: nothing else written" "$(ls "$drive/out")" $'FILES.BBS\nFILES.OLD'

# The same for an older description file.
fresh
printf 'an older description\r\n' >"$drive/out/file_id.diz"
mkdir -p "$drive/out/file_id.old/file_id.diz/inside"
run "$keys"
expect_disk_error "description move fails" "C:\\OUT\\file_id.diz ($drive/out/file_id.diz): cannot move aside: C:\\OUT\\file_id.old is not a file"
expect_equal "description move fails: kept" "$(cat "$drive/out/file_id.diz")" $'an older description\r'
if [[ -e "$drive/out/FILES.BBS" ]]; then fail "description move fails: a listing was created"; fi

# A command processor that runs everything but the moves, as one whose rename fails would.
fake="$SCRATCH/no-move-processor"
printf '#!/bin/bash\ncase "$2" in *" move "*) exit 0 ;; esac\nexec "%s" "$@"\n' "$BUILD_DIR/tavorin-cmd" >"$fake"
chmod +x "$fake"
fresh
printf 'the older listing\r\n' >"$drive/out/FILES.BBS"
run "$keys" COMSPEC="$fake"
expect_disk_error "move ignored" "C:\\OUT\\FILES.BBS ($drive/out/FILES.BBS): cannot move aside: still there after the move"
expect_equal "move ignored: older listing kept" "$(cat "$drive/out/FILES.BBS")" $'the older listing\r'
fresh
printf 'an older description\r\n' >"$drive/out/FILE_ID.DIZ"
run "$keys" COMSPEC="$fake"
expect_disk_error "description move ignored" "C:\\OUT\\file_id.diz ($drive/out/FILE_ID.DIZ): cannot move aside: still there after the move"
expect_equal "description move ignored: kept" "$(cat "$drive/out/FILE_ID.DIZ")" $'an older description\r'
if [[ -e "$drive/out/FILES.BBS" ]]; then fail "description move ignored: a listing was created"; fi

# Two or three older files that differ only in letter case are more than one backup name can
# take: the run moves none of them and creates nothing, so that running it again, as the screen
# suggests, loses nothing either. Each variant's text is still where it was after every run.
variants_case() {  # what backup-name reason file:text...
  local what=$1 backup=$2 reason=$3
  shift 3
  fresh
  local item
  for item in "$@"; do printf '%s\r\n' "${item#*:}" >"$drive/out/${item%%:*}"; done
  local run_number
  for run_number in 1 2 3; do
    run "$keys"
    expect_disk_error "$what, run $run_number" "$reason"
    for item in "$@"; do
      expect_equal "$what, run $run_number: ${item%%:*} kept" "$(cat "$drive/out/${item%%:*}")" "${item#*:}"$'\r'
    done
    expect_equal "$what, run $run_number: nothing else written" "$(ls "$drive/out" | wc -l)" "$#"
    if [[ -e "$drive/out/$backup" ]]; then fail "$what, run $run_number: $backup made"; fi
  done
}
variants_case "listing case variants" FILES.OLD \
  "C:\\OUT\\FILES.BBS ($drive/out/FILES.BBS): cannot move aside: FILES.BBS and files.bbs both present" \
  "FILES.BBS:upper listing" "files.bbs:lower listing"
variants_case "description case variants" file_id.old \
  "C:\\OUT\\file_id.diz ($drive/out/file_id.diz): cannot move aside: FILE_ID.DIZ, File_Id.Diz and file_id.diz all present" \
  "FILE_ID.DIZ:upper diz" "file_id.diz:lower diz" "File_Id.Diz:mixed diz"
# One description variant beside the listing: the listing is not moved either.
variants_case "listing beside description variants" FILES.OLD \
  "C:\\OUT\\file_id.diz ($drive/out/file_id.diz): cannot move aside: FILE_ID.DIZ and file_id.diz both present" \
  "FILES.BBS:older listing" "FILE_ID.DIZ:upper diz" "file_id.diz:lower diz"

# A sticky shared folder where the older listing is another user's, writable by all: the run's
# user may not rename it, but could empty it.
if [[ $(id -u) -ne 0 ]] || ! command -v setpriv >/dev/null; then
  echo "not root (or no setpriv): the sticky shared folder case is skipped"
else
  fresh
  chmod 755 "$SCRATCH" "$drive" "$drive/src"
  chmod 1777 "$drive/out"
  printf "root's older listing\r\n" >"$drive/out/FILES.BBS"
  chmod 666 "$drive/out/FILES.BBS"
  if ! setpriv --reuid=nobody --regid=nogroup --clear-groups test -x "$TAVORIN"; then
    echo "the program is not reachable as user nobody: the sticky shared folder case is skipped"
  else
    run "$keys" setpriv --reuid=nobody --regid=nogroup --clear-groups --
    expect_disk_error "sticky folder" "C:\\OUT\\FILES.BBS ($drive/out/FILES.BBS): cannot move aside: still there after the move"
    expect_equal "sticky folder: older listing kept" "$(cat "$drive/out/FILES.BBS")" $'root\'s older listing\r'
  fi
fi
finish

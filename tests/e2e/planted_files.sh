# What another user can plant in a shared source or target: a symlink or a FIFO under a name
# the program creates, moves or reads. A symlink is never written through (its victim, existing
# or not yet, stays as it was), a FIFO never blocks the run, and each run ends on one of its
# screens: the disk-error screen for the directory listing's file, the listing moved aside as the
# older one, a FIFO archive listed without a description.
source "$(dirname "$0")/lib.bash"
need_archives

export TZ=UTC
drive="$SCRATCH/drive"
screen="$SCRATCH/screen"
victim="$drive/victim"
fresh() {
  rm -rf "$drive"
  mkdir -p "$drive/src" "$drive/out"
  cp "$archives/DEFLATE.ZIP" "$archives/NODIZ.ZIP" "$archives/ARJM1.ARJ" "$drive/src/"
  touch -d '1995-03-15 10:23' "$drive/src/"*
  printf 'the victim\r\n' >"$victim"
}
# keys: the answers, and "x" to leave the closing screen when the run gets there. A run that
# blocks is ended by timeout, and fails.
run() {  # keys
  local status=0
  (cd "$drive" && printf "$1" | TAVORIN_DRIVE_C="$drive" timeout 20 "$TAVORIN" >"$screen" 2>"$SCRATCH/err") ||
    status=$?
  [[ $status -ne 124 ]] || fail "$what: the run blocked"
}
expect_screen() {  # finished | disk-error
  case $1 in
    finished) expect_equal "$what: finished" "$(cells "$screen" 10 34 9)" "FINISHED!" ;;
    disk-error) expect_equal "$what: disk-error screen" "$(cells "$screen" 12 25 29)" " ABORTED DUE TO A DISK ERROR " ;;
  esac
}
expect_victim() {  # existing | absent
  if [[ $1 == existing ]]; then
    expect_equal "$what: the victim unchanged" "$(cat "$victim")" $'the victim\r'
  elif [[ -e "$drive/new-victim" ]]; then
    fail "$what: a file was created through the dangling symlink"
  fi
}

# Symlinks in the target. DIR's output file is made first: its redirect refuses the symlink,
# and so does the scan that reads it, and the run ends before anything else is made. A symlink
# under the listing's or the description's name is the older file, moved aside as it is.
for target in existing absent; do
  link=$([[ $target == existing ]] && echo ../victim || echo ../new-victim)
  what="symlink dirtemp to an $target victim"
  fresh
  ln -s "$link" "$drive/out/dirtemp"
  run 'C:\\SRC\rC:\\OUT\r\ryyx'
  expect_screen disk-error
  expect_victim "$target"
  [[ -z "$(ls "$drive/out" | grep -v '^dirtemp$')" ]] || fail "$what: the target holds $(ls "$drive/out")"
done

what="symlink FILES.BBS to an existing victim"
fresh
ln -s ../victim "$drive/out/FILES.BBS"
run 'C:\\SRC\rC:\\OUT\r\ryyx'
expect_screen finished
expect_victim existing
expect_equal "$what: moved aside as the older listing" "$(readlink "$drive/out/FILES.OLD")" "../victim"
expect_equal "$what: a listing of its own" "$(stat -c %F "$drive/out/FILES.BBS")" "regular file"

what="symlink FILE_ID.DIZ to an existing victim"
fresh
ln -s ../victim "$drive/out/FILE_ID.DIZ"
run 'C:\\SRC\rC:\\OUT\r\ryyx'
expect_screen finished
expect_victim existing
expect_equal "$what: moved aside as the older description" "$(readlink "$drive/out/file_id.old")" "../victim"
grep -q '^DEFLATE.ZIP .*No description' "$drive/out/FILES.BBS" && fail "$what: an archive lost its description"
grep -q 'the victim' "$drive/out/FILES.BBS" && fail "$what: the victim was read as a description"

# A symlink planted as the description once the tool has run (here by a command processor that
# runs the built-in one and then plants it, for an archive without a description) is not read as
# the archive's description: it is left alone, that entry and the ones after it are listed without
# a description, the archives among them said so, and the run goes on to its end.
what="symlink FILE_ID.DIZ planted after the extraction"
fresh
planting="$SCRATCH/planting-processor"
printf '#!/bin/bash
"%s" "$@"
case "$2" in *NODIZ.ZIP*) ln -s ../victim "%s/out/FILE_ID.DIZ" ;; esac
' \
  "$BUILD_DIR/tavorin-cmd" "$drive" >"$planting"
chmod +x "$planting"
(cd "$drive" && printf 'C:\\SRC\rC:\\OUT\r\ryyx' | TAVORIN_DRIVE_C="$drive" COMSPEC="$planting" timeout 20 "$TAVORIN" \
  >"$screen" 2>"$SCRATCH/err") || true
expect_screen finished
expect_victim existing
grep -q 'the victim' "$drive/out/FILES.BBS" && fail "$what: the victim was read as a description"
expect_equal "$what: the entries before it whole" "$(grep -c '^[A-Z].*HEXAGRID' "$drive/out/FILES.BBS")" "2"
expect_equal "$what: said on standard error" "$(cat "$SCRATCH/err")" \
  "tavorin: C:\\OUT\\file_id.diz ($drive/out/FILE_ID.DIZ): not taken as the description of NODIZ.ZIP: not the file its extraction made; left alone"
expect_equal "$what: left alone" "$(readlink "$drive/out/FILE_ID.DIZ")" "../victim"

# A dangling symlink is not an older file that can be moved: the run ends before the listing is
# created, and nothing is made where it points.
for name in FILES.BBS FILE_ID.DIZ; do
  what="dangling symlink $name"
  fresh
  ln -s ../new-victim "$drive/out/$name"
  run 'C:\\SRC\rC:\\OUT\r\ryyx'
  expect_screen disk-error
  expect_victim absent
  expect_equal "$what: the target as it was" "$(ls "$drive/out")" "$name"
done

# Under a backup name, in any letter case, a symlink to a directory (here one holding another
# listing, as another user's area would), a real directory, or a symlink to a file: the older
# file is not moved into it or over it. The run ends before anything is moved or created (the
# listing's backup neither, whichever name is taken), the directory holds what it held, and each
# older file is where it was.
for planted in "FILES.OLD symlink" "files.old symlink" "Files.Old symlink" "FILES.OLD directory" \
  "file_id.old symlink" "FILE_ID.OLD symlink" "File_Id.Old directory" "file_id.old file-symlink"; do
  name=${planted% *}
  kind=${planted#* }
  what="$kind $name to a directory"
  fresh
  mkdir -p "$drive/area2"
  printf 'another listing\r\n' >"$drive/area2/FILES.BBS"
  printf 'another description\r\n' >"$drive/area2/file_id.diz"
  printf 'the older listing\r\n' >"$drive/out/FILES.BBS"
  printf 'the older description\r\n' >"$drive/out/file_id.diz"
  case $kind in
    symlink) ln -s ../area2 "$drive/out/$name" ;;
    file-symlink) ln -s ../area2/file_id.diz "$drive/out/$name" ;;
    directory) mkdir "$drive/out/$name" ;;
  esac
  run 'C:\\SRC\rC:\\OUT\r\ryyx'
  expect_screen disk-error
  expect_equal "$what: the other listing" "$(cat "$drive/area2/FILES.BBS")" $'another listing\r'
  expect_equal "$what: the other description" "$(cat "$drive/area2/file_id.diz")" $'another description\r'
  expect_equal "$what: the directory as it was" "$(ls "$drive/area2" | tr '\n' ' ')" "FILES.BBS file_id.diz "
  expect_equal "$what: the older listing kept" "$(cat "$drive/out/FILES.BBS")" $'the older listing\r'
  expect_equal "$what: the older description kept" "$(cat "$drive/out/file_id.diz")" $'the older description\r'
  expect_equal "$what: nothing else in the target" "$(ls "$drive/out" | tr '\n' ' ')" \
    "$(printf '%s\n' FILES.BBS file_id.diz "$name" | LC_ALL=C sort | tr '\n' ' ')"
  if [[ $kind == directory && -n "$(ls -A "$drive/out/$name")" ]]; then fail "$what: moved into the directory"; fi
done

# FIFOs in the target: never opened, so nothing waits for a writer or a reader.
what="FIFO dirtemp"
fresh
mkfifo "$drive/out/dirtemp"
run 'C:\\SRC\rC:\\OUT\r\ryyx'
expect_screen disk-error
for name in FILES.BBS FILE_ID.DIZ; do
  what="FIFO $name"
  fresh
  mkfifo "$drive/out/$name"
  run 'C:\\SRC\rC:\\OUT\r\ryyx'
  expect_screen finished
  backup=$([[ $name == FILES.BBS ]] && echo FILES.OLD || echo file_id.old)
  expect_equal "$what: moved aside" "$(stat -c %F "$drive/out/$backup")" "fifo"
done

# FIFOs named as archives in the source: listed, each without a description, and not waited on.
what="FIFO archives"
fresh
mkfifo "$drive/src/GAME.ARJ" "$drive/src/GAME.ZIP"
touch -d '1995-03-15 10:23' "$drive/src/GAME.ARJ" "$drive/src/GAME.ZIP"
run 'C:\\SRC\rC:\\OUT\r\ryyx'
expect_screen finished
for name in GAME.ARJ GAME.ZIP; do
  expect_equal "$what: $name" "$(grep "^$name" "$drive/out/FILES.BBS" | tr -d '\r')" \
    "$name             0 03-15-95  No description available for this file."
done
expect_equal "$what: the other archives keep theirs" "$(grep -c '^[A-Z].*HEXAGRID' "$drive/out/FILES.BBS")" "2"
finish

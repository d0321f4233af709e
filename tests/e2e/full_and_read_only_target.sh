# A target on a disk that fills during the run, and a read-only target, each mounted in a mount
# namespace of the test's own (a small tmpfs; a read-only bind mount). The full disk ends the run
# on the disk-error screen with the older listing and description kept under their backup names
# and nothing else in the target: no unfinished listing, description file, dirtemp or hidden
# temporary file; the read-only target ends
# it there too, at the directory listing's file, the first one made there, with the target as it
# was.
source "$(dirname "$0")/lib.bash"
need_archives

need_private_mounts

export TZ=UTC
drive="$SCRATCH/drive"
screen="$SCRATCH/screen"
older_listing=$'the listing of the run before\r'
older_description=$'a description left in the target\r'
fresh() {
  rm -rf "$drive"
  mkdir -p "$drive/src" "$drive/out"
  for i in $(seq -w 1 40); do
    cp "$archives/DEFLATE.ZIP" "$drive/src/A$i.ZIP"
    cp "$archives/ARJM1.ARJ" "$drive/src/B$i.ARJ"
  done
  touch -d '1995-03-15 10:23' "$drive/src/"*
}
# run BEFORE AFTER: in a mount namespace of its own, BEFORE (bash, with the drive in $DRIVE) runs,
# then the older listing and description are written into the target, then AFTER, then the
# program; what the target holds afterwards is copied to $left, the only view of it that
# outlives the namespace.
left="$SCRATCH/left"
run() {  # before after [words for tavorin: the command line in place of the dialogue]
  rm -rf "$left"
  local words=${3:-}
  (cd "$drive" && printf 'C:\\SRC\rC:\\OUT\r\ryyx' |
    "${private_mounts[@]}" env TAVORIN_DRIVE_C="$drive" DRIVE="$drive" LEFT="$left" \
      OLDER_LISTING="$older_listing" OLDER_DESCRIPTION="$older_description" WORDS="$words" bash -c "set -e; $1"'
        printf "%s\n" "$OLDER_LISTING" >"$DRIVE/out/FILES.BBS"
        printf "%s\n" "$OLDER_DESCRIPTION" >"$DRIVE/out/file_id.diz"
        '"$2"'
        set +e
        timeout 20 "$0" $WORDS
        status=$?
        cp -a "$DRIVE/out" "$LEFT"
        exit $status' "$TAVORIN" >"$screen" 2>"$SCRATCH/err") || status=$?
  [[ ${status:-0} -ne 124 ]] || fail "$what: the run blocked"
  run_status=${status:-0}
  unset status
}
# The run ended on a disk error, and said why on standard error in its last line.
expect_reason() {  # what, the line's pattern
  expect_equal "$1: exit status" "$run_status" 4
  [[ $(tail -n 1 "$SCRATCH/err") =~ ^$2$ ]] || fail "$1: the reason: $(cat "$SCRATCH/err")"
}

# The whole listing, on a healthy disk.
fresh
printf '%s\n' "$older_listing" >"$drive/out/FILES.BBS"
(cd "$drive" && printf 'C:\\SRC\rC:\\OUT\r\ryyx' | TAVORIN_DRIVE_C="$drive" "$TAVORIN" >"$screen")
expect_equal "healthy: finished" "$(cells "$screen" 10 34 9)" "FINISHED!"
whole="$SCRATCH/whole"
cp "$drive/out/FILES.BBS" "$whole"

# A tmpfs with room to spare gives the same listing: its directories are stamped otherwise.
what="roomy tmpfs"
fresh
run 'mount -t tmpfs -o size=16m tmpfs "$DRIVE/out"' ""
expect_equal "$what: finished" "$(cells "$screen" 10 34 9)" "FINISHED!"
cmp -s "$left/FILES.BBS" "$whole" || fail "$what: the listing differs from the one on the healthy disk"

# The full disk: a tmpfs far smaller than the listing, filling at different points of the run.
for size in 12k 20k 40k 80k; do
  what="full disk of $size"
  fresh
  run "mount -t tmpfs -o size=$size tmpfs \"\$DRIVE/out\"" ""
  expect_equal "$what: disk-error screen" "$(cells "$screen" 12 25 29)" " ABORTED DUE TO A DISK ERROR "
  expect_reason "$what" "tavorin: C:\\\\OUT\\\\[A-Za-z_.]+ \\($drive/out/[A-Za-z_.]+\\): cannot (create|write): No space left on device"
  expect_equal "$what: older listing kept" "$(cat "$left/FILES.OLD")" "$older_listing"
  expect_equal "$what: older description kept" "$(cat "$left/file_id.old")" "$older_description"
  # Nothing of the run's own is left: no unfinished listing under the list name, where the next
  # run would take it for the older one, no description file, no dirtemp, no hidden file.
  expect_equal "$what: only the older files, under their backup names" "$(ls -A "$left")" \
    $'FILES.OLD\nfile_id.old'
done

# The read-only target: the older files in it, then a read-only bind mount over it.
what="read-only target"
fresh
run "" 'mount --bind "$DRIVE/out" "$DRIVE/out" && mount -o remount,bind,ro "$DRIVE/out"'
expect_equal "$what: disk-error screen" "$(cells "$screen" 12 25 29)" " ABORTED DUE TO A DISK ERROR "
expect_equal "$what: the target as it was" "$(ls "$left")" $'FILES.BBS\nfile_id.diz'
expect_equal "$what: older listing kept" "$(cat "$left/FILES.BBS")" "$older_listing"
expect_reason "$what" "tavorin: C:\\\\OUT\\\\dirtemp \\($drive/out/dirtemp\\): cannot create: Read-only file system"

# The command line says the same, naming the drives it mapped.
what="full disk, command line"
fresh
run 'mount -t tmpfs -o size=20k tmpfs "$DRIVE/out"' "" "catalog --quiet src out"
expect_reason "$what" "tavorin: E:\\\\[A-Za-z_.]+ \\($drive/out/[A-Za-z_.]+\\): cannot (create|write): No space left on device"
what="read-only target, command line"
fresh
run "" 'mount --bind "$DRIVE/out" "$DRIVE/out" && mount -o remount,bind,ro "$DRIVE/out"' "catalog --quiet src out"
expect_reason "$what" "tavorin: E:\\\\dirtemp \\($drive/out/dirtemp\\): cannot create: Read-only file system"
finish

# ESC while the directory listing is read ends the run with "Program aborted!" and takes the
# listing's file, dirtemp, along: the target holds what it held before, the older listing where
# it was, since nothing had been moved yet.
source "$(dirname "$0")/lib.bash"
need_archives

drive="$SCRATCH/drive"
mkdir -p "$drive/src" "$drive/out"
cp "$archives/DEFLATE.ZIP" "$archives/NODIZ.ZIP" "$drive/src/"
printf 'the older listing\r\n' >"$drive/out/FILES.BBS"
status=0
(cd "$drive" && printf 'C:\\SRC\rC:\\OUT\r\ryy\033' | TAVORIN_DRIVE_C="$drive" timeout 20 "$TAVORIN" \
  >"$SCRATCH/screen" 2>"$SCRATCH/err") || status=$?
expect_equal "aborted" "$(cells "$SCRATCH/screen" 11 31 16)" "Program aborted!"
expect_equal "exit status: stopped" "$status" 6
expect_equal "the target as it was" "$(ls -A "$drive/out")" "FILES.BBS"
expect_equal "the older listing unchanged" "$(cat "$drive/out/FILES.BBS")" $'the older listing\r'
finish

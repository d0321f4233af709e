# A description file left in the target by one entry never becomes the description of the next:
# what a processor of its own leaves under the description's names, a regular file of the running
# user's, goes after the entry; anything else there (here a directory) is left alone, and the
# entries after it are listed without a description, the archives among them said so.
source "$(dirname "$0")/lib.bash"
need_archives

export TZ=UTC
drive="$SCRATCH/drive"
screen="$SCRATCH/screen"
mkdir -p "$drive/src" "$drive/out"
cp "$archives/DEFLATE.ZIP" "$archives/NODIZ.ZIP" "$drive/src/"
printf 'plain text\r\n' >"$drive/src/README.TXT"
touch -d '1995-03-15 10:23' "$drive/src/"*

# A command processor that runs every command as the built-in one does, and then leaves in the
# target what a misbehaving tool might: after DEFLATE.ZIP a second copy of the description in
# another letter case; after NODIZ.ZIP, when asked, a directory of the description's name.
fake="$SCRATCH/leaving-processor"
cat >"$fake" <<EOF
#!/bin/bash
"$BUILD_DIR/tavorin-cmd" "\$@"
case "\$2" in
  pkunzip*DEFLATE.ZIP*) cp "$drive/out/FILE_ID.DIZ" "$drive/out/file_id.diz" ;;
  pkunzip*NODIZ.ZIP*) [[ -n "\${LEAVE_DIRECTORY:-}" ]] && mkdir -p "$drive/out/FILE_ID.DIZ/inside" ;;
esac
exit 0
EOF
chmod +x "$fake"
run() {  # env assignments...
  status=0
  (cd "$drive" && printf 'C:\\SRC\rC:\\OUT\r\ryyx' |
    env TAVORIN_DRIVE_C="$drive" COMSPEC="$fake" "$@" "$TAVORIN" >"$screen" 2>"$SCRATCH/err") || status=$?
}
listed() {  # name -> its entry line and continuation lines
  awk -v name="$1" 'index($0, name) == 1 { shown = 1; print; next } /^[^ ]/ { shown = 0 } shown' \
    "$drive/out/FILES.BBS" | tr -d '\r'
}

run
expect_equal "finished" "$(cells "$screen" 10 34 9)" "FINISHED!"
if grep -q 'No description' <<<"$(listed DEFLATE.ZIP)"; then fail "DEFLATE.ZIP lost its own description"; fi
expect_equal "NODIZ.ZIP shows no description of another archive" "$(listed NODIZ.ZIP | cut -c 33-)" \
  " No description available for this file."
expect_equal "README.TXT shows no description of another archive" "$(listed README.TXT | cut -c 33-)" \
  " No description available for this file."

# The leftover is a directory: the run goes on to the end, the archive after it is listed
# without a description and named on standard error, the directory is left as it is.
rm -rf "$drive/out/"*
cp "$archives/DEFLATE.ZIP" "$drive/src/ZLAST.ZIP"
touch -d '1995-03-15 10:23' "$drive/src/"*
run LEAVE_DIRECTORY=1
expect_equal "directory leftover: finished" "$(cells "$screen" 10 34 9)" "FINISHED!"
expect_equal "directory leftover: NODIZ.ZIP" "$(listed NODIZ.ZIP | cut -c 33-)" \
  " No description available for this file."
expect_equal "directory leftover: README.TXT" "$(listed README.TXT | cut -c 33-)" \
  " No description available for this file."
expect_equal "directory leftover: ZLAST.ZIP" "$(listed ZLAST.ZIP | cut -c 33-)" \
  " No description available for this file."
expect_equal "directory leftover: said for the archive" "$(cat "$SCRATCH/err")" \
  "tavorin: C:\\OUT\\file_id.diz ($drive/out/FILE_ID.DIZ): not taken as the description of ZLAST.ZIP: a file the run did not make has the name; left alone"
[[ -d "$drive/out/FILE_ID.DIZ/inside" ]] || fail "directory leftover: the directory was not left alone"

# A description an earlier run extracted and could not remove (SIGKILL, a disk that refused the
# deletion) carries the sticky bit: the next run deletes it rather than move it over the user's
# file_id.old. The user's own file_id.diz, without the mark, is moved to file_id.old as ever.
rm -rf "$drive/out/"* "$drive/src/ZLAST.ZIP"
printf 'the user\x27s older description\r\n' >"$drive/out/file_id.old"
printf 'left by a run\r\n' >"$drive/out/FILE_ID.DIZ"
chmod +t "$drive/out/FILE_ID.DIZ"
(cd "$drive" && printf 'C:\\SRC\rC:\\OUT\r\ryyx' | TAVORIN_DRIVE_C="$drive" "$TAVORIN" >"$screen" 2>"$SCRATCH/err") || true
expect_equal "marked leftover: finished" "$(cells "$screen" 10 34 9)" "FINISHED!"
expect_equal "marked leftover: the user's file_id.old kept" "$(cat "$drive/out/file_id.old")" $'the user\'s older description\r'
expect_equal "marked leftover: gone" "$(ls "$drive/out")" $'FILES.BBS\nfile_id.old'
printf 'the user\x27s own\r\n' >"$drive/out/file_id.diz"
(cd "$drive" && printf 'C:\\SRC\rC:\\OUT\r\ryyx' | TAVORIN_DRIVE_C="$drive" "$TAVORIN" >"$screen" 2>"$SCRATCH/err") || true
expect_equal "unmarked description: moved aside" "$(cat "$drive/out/file_id.old")" $'the user\'s own\r'
finish

# A description file left in the target by one entry never becomes the description of the next:
# before every extraction the target holds no description file in any letter case, and one that
# cannot be removed ends the run with the disk-error screen.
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

# The leftover is a directory, which cannot be deleted: the run ends with the disk-error screen
# at the entry after it, whose line stops at its date, and no entry shows a description it does
# not hold.
rm -f "$drive/out/"*
run LEAVE_DIRECTORY=1
expect_equal "undeletable leftover: disk-error screen" "$(cells "$screen" 12 25 29)" " ABORTED DUE TO A DISK ERROR "
expect_equal "undeletable leftover: NODIZ.ZIP" "$(listed NODIZ.ZIP | cut -c 33-)" \
  " No description available for this file."
expect_equal "undeletable leftover: README.TXT begun, nothing after its date" \
  "$(listed README.TXT | cut -c 23-)" " 03-15-95 "
finish

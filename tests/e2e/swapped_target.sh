# A target folder swapped for a symlink to a folder outside the drive while the program runs gets
# nothing made where the symlink leads: the swap is made by the command processor named in
# COMSPEC, just before one of its commands (the directory listing, a backup, an extraction), so
# that it comes at a known moment of a whole run. The processor holds the folders the program
# holds, and does nothing in one that is no longer the folder held; the program, at its next
# look, ends on the disk-error screen.
source "$(dirname "$0")/lib.bash"
command -v zip >/dev/null || { echo "zip is not installed: skipped"; exit 77; }

cat >"$SCRATCH/swapping-processor" <<'EOF_PROCESSOR'
#!/bin/bash
# Swaps the target for a symlink before the first command that starts with $SWAP_BEFORE.
if [[ ${2,,} == "${SWAP_BEFORE,,}"* && ! -e $SCRATCH/swapped ]]; then
  touch "$SCRATCH/swapped"
  mv "$SCRATCH/e/tgt" "$SCRATCH/taken"
  ln -s "$SCRATCH/outside" "$SCRATCH/e/tgt"
fi
exec "$BUILD_DIR/tavorin-cmd" "$@"
EOF_PROCESSOR
chmod +x "$SCRATCH/swapping-processor"
mkdir -p "$SCRATCH/work"
printf 'A GAME\r\n' >"$SCRATCH/work/FILE_ID.DIZ"
printf 'read me\r\n' >"$SCRATCH/work/README.TXT"
(cd "$SCRATCH/work" && zip -q -X game.zip FILE_ID.DIZ README.TXT && zip -q -X nodiz.zip README.TXT)

for swap in dir "if exist E:\\TGT\\FILES.BBS" "if exist E:\\TGT\\file_id.diz" pkunzip; do
  rm -rf "$SCRATCH/d" "$SCRATCH/e" "$SCRATCH/taken" "$SCRATCH/outside" "$SCRATCH/swapped"
  mkdir -p "$SCRATCH/d/src" "$SCRATCH/e/tgt" "$SCRATCH/outside"
  cp "$SCRATCH/work/game.zip" "$SCRATCH/work/nodiz.zip" "$SCRATCH/d/src/"
  printf 'the older listing\r\n' >"$SCRATCH/e/tgt/FILES.BBS"
  printf 'the older description\r\n' >"$SCRATCH/e/tgt/file_id.diz"
  printf 'D:\\SRC\rE:\\TGT\r\r\r\rx' |
    env SCRATCH="$SCRATCH" BUILD_DIR="$BUILD_DIR" SWAP_BEFORE="$swap" \
      COMSPEC="$SCRATCH/swapping-processor" TAVORIN_DRIVE_D="$SCRATCH/d" \
      TAVORIN_DRIVE_E="$SCRATCH/e" "$TAVORIN" >"$SCRATCH/screen" 2>"$SCRATCH/errors" || true
  expect_equal "swapped before $swap: the swap was made" "$(ls "$SCRATCH/swapped")" "$SCRATCH/swapped"
  expect_equal "swapped before $swap: nothing made outside" "$(ls -A "$SCRATCH/outside")" ""
  expect_equal "swapped before $swap: the disk-error screen" "$(cells "$SCRATCH/screen" 12 26 27)" \
    "ABORTED DUE TO A DISK ERROR"
  expect_equal "swapped before $swap: the processor said why" \
    "$(grep -c "^tavorin-cmd: TAVORIN_HELD: E:.TGT=.*; nothing done$" "$SCRATCH/errors")" 1
  # What the user had is still in the folder taken away, under its own or its backup name.
  expect_equal "swapped before $swap: the older listing kept" \
    "$(grep -l "^the older listing" "$SCRATCH/taken/FILES.BBS" "$SCRATCH/taken/FILES.OLD" 2>/dev/null |
       wc -l)" 1
done

# The source swapped by a processor of its own once its first extraction has run: the program
# hands the next command on only while the source's path still leads to the folder it holds, so
# the run ends on the disk-error screen with nothing read from where the symlink leads.
cat >"$SCRATCH/source-swapping-processor" <<'EOF_PROCESSOR'
#!/bin/bash
"$BUILD_DIR/tavorin-cmd" "$@"
status=$?
if [[ ${2,,} == pkunzip* && ! -e $SCRATCH/swapped ]]; then
  touch "$SCRATCH/swapped"
  mv "$SCRATCH/d/src" "$SCRATCH/taken"
  ln -s "$SCRATCH/outside" "$SCRATCH/d/src"
fi
exit $status
EOF_PROCESSOR
chmod +x "$SCRATCH/source-swapping-processor"
rm -rf "$SCRATCH/d" "$SCRATCH/e" "$SCRATCH/taken" "$SCRATCH/outside" "$SCRATCH/swapped"
mkdir -p "$SCRATCH/d/src" "$SCRATCH/e/tgt" "$SCRATCH/outside"
cp "$SCRATCH/work/game.zip" "$SCRATCH/work/nodiz.zip" "$SCRATCH/d/src/"
cp "$SCRATCH/work/game.zip" "$SCRATCH/outside/nodiz.zip"
printf 'D:\\SRC\rE:\\TGT\r\r\r\rx' |
  env SCRATCH="$SCRATCH" BUILD_DIR="$BUILD_DIR" COMSPEC="$SCRATCH/source-swapping-processor" \
    TAVORIN_DRIVE_D="$SCRATCH/d" TAVORIN_DRIVE_E="$SCRATCH/e" "$TAVORIN" >"$SCRATCH/screen" \
    2>"$SCRATCH/errors" || true
expect_equal "source swapped: the swap was made" "$(ls "$SCRATCH/swapped")" "$SCRATCH/swapped"
expect_equal "source swapped: the disk-error screen" "$(cells "$SCRATCH/screen" 12 26 27)" \
  "ABORTED DUE TO A DISK ERROR"
expect_equal "source swapped: nothing made outside" "$(ls -A "$SCRATCH/outside")" "nodiz.zip"
expect_equal "source swapped: no command handed on after the swap" \
  "$(grep -c "TAVORIN_HELD" "$SCRATCH/errors")" 0
finish

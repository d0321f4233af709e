# The scan takes its entries only from a directory listing that DIR wrote in full. One cut short,
# as on a target that fills while DIR writes it, ends the run with the disk-error screen and
# nothing written, where it would otherwise leave files out of the catalogue without a word.
source "$(dirname "$0")/lib.bash"

export TZ=UTC
drive="$SCRATCH/drive"
screen="$SCRATCH/screen"
mkdir -p "$drive/src" "$drive/out"
for name in ALPHA BRAVO CHARLIE DELTA ECHO FOXTROT; do printf '%s\r\n' "$name" >"$drive/src/$name.TXT"; done

# A command processor that runs every command as the built-in one does, and then keeps only the
# first CUT_BYTES bytes of dirtemp.
fake="$SCRATCH/cutting-processor"
cat >"$fake" <<EOF
#!/bin/bash
"$BUILD_DIR/tavorin-cmd" "\$@"
case "\$2" in
  dir*) truncate -s "\$CUT_BYTES" "$drive/out/dirtemp" ;;
esac
exit 0
EOF
chmod +x "$fake"
run() {  # bytes of dirtemp kept
  status=0
  (cd "$drive" && printf 'C:\\SRC\rC:\\OUT\r\ryyx' |
    TAVORIN_DRIVE_C="$drive" COMSPEC="$fake" CUT_BYTES="$1" "$TAVORIN" >"$screen" 2>"$SCRATCH/err") || status=$?
}

# The whole listing, for the places to cut it.
(cd "$drive" && TAVORIN_DRIVE_C="$drive" "$BUILD_DIR/tavorin-cmd" /C 'dir /a:-d /on C:\SRC > C:\OUT\full')
full="$drive/out/full"
whole=$(stat -c %s "$full")
entries_end=$(grep -b 'FOXTROT' "$full" | cut -d: -f1)   # the start of the last entry's line
totals_end=$(($(grep -b 'file(s)' "$full" | cut -d: -f1) + $(grep 'file(s)' "$full" | wc -c)))
rm "$full"

for cut in "$((entries_end / 2 + entries_end / 4))" "$entries_end" "$totals_end" "$((whole - 8))"; do
  rm -f "$drive/out/"*
  run "$cut"
  expect_equal "cut at byte $cut of $whole: disk-error screen" "$(cells "$screen" 12 25 29)" " ABORTED DUE TO A DISK ERROR "
  expect_equal "cut at byte $cut of $whole: nothing written" "$(ls -A "$drive/out")" ""
done

# Whole, through the same processor: every file catalogued.
rm -f "$drive/out/"*
run "$whole"
expect_equal "whole listing: finished" "$(cells "$screen" 10 34 9)" "FINISHED!"
expect_equal "whole listing: every file" "$(grep -c '^[A-Z]*\.TXT ' "$drive/out/FILES.BBS")" 6
finish

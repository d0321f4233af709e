# A command processor named by COMSPEC learns every drive's current directory from the program
# (TAVORIN_CWD_<L>), so "E:SRC" names for it the directory it names for the built-in processor:
# tavorin-cmd by itself with the variable, then a whole run through COMSPEC.
source "$(dirname "$0")/lib.bash"

export TZ=UTC
CMD="$BUILD_DIR/tavorin-cmd"
drive="$SCRATCH/drive"
mkdir -p "$drive/c/OUT" "$drive/e/COLL/SRC"
printf 'one' >"$drive/e/COLL/SRC/ONE.TXT"
printf 'two\r\n' >"$drive/e/COLL/TWO.TXT"
printf 'root' >"$drive/e/ROOT.TXT"
touch -d '1995-03-15 10:23' "$drive/e/COLL/SRC/ONE.TXT" "$drive/e/COLL/TWO.TXT" "$drive/e/ROOT.TXT"
export TAVORIN_DRIVE_C="$drive/c" TAVORIN_DRIVE_E="$drive/e"

# The free space may change between two listings; the rest is compared byte for byte.
listing() { grep -av 'bytes free' "$1" || true; }

# tavorin-cmd by itself: E:SRC against E's inherited directory, as against the absolute path.
(cd "$drive/c" && "$CMD" /C 'DIR E:\COLL\SRC' >"$SCRATCH/absolute")
(cd "$drive/c" && TAVORIN_CWD_E='\COLL' "$CMD" /C 'DIR E:SRC' >"$SCRATCH/relative" 2>"$SCRATCH/err")
expect_equal "E:SRC from E:\\COLL" "$(listing "$SCRATCH/relative")" "$(listing "$SCRATCH/absolute")"
grep -aq 'ONE      TXT' "$SCRATCH/relative" || fail "E:SRC does not list ONE.TXT"
[[ -s "$SCRATCH/err" ]] && fail "standard error: $(cat "$SCRATCH/err")"

# A bad value: told on standard error, and the drive stays at its root.
(cd "$drive/c" && TAVORIN_CWD_E='\COLL\..\..' "$CMD" /C 'DIR E:' >"$SCRATCH/root" 2>"$SCRATCH/err")
expect_equal "bad value: the message" "$(cat "$SCRATCH/err")" \
  'tavorin-cmd: TAVORIN_CWD_E=\COLL\..\..: Path not found; drive E: stays at its root'
grep -aq 'Directory of E:\\'$'\r' "$SCRATCH/root" || fail "bad value: drive E: not at its root"
grep -aq 'ROOT     TXT' "$SCRATCH/root" || fail "bad value: the root not listed"

# A whole run through COMSPEC: the source E:\COLL stays current on E after validation, the target
# is on the start drive C. The processor named there lists "E:" (E's current directory) for
# itself first, then runs the command.
comspec="$SCRATCH/processor"
cat >"$comspec" <<SCRIPT
#!/bin/sh
env | grep '^TAVORIN_CWD_' | sort >>"$SCRATCH/seen"
"$CMD" /C 'DIR E:' >>"$SCRATCH/child-dir"
exec "$CMD" "\$@"
SCRIPT
chmod +x "$comspec"
run() {  # listing copy
  (cd "$drive/c" && printf 'E:\\COLL\rC:\\OUT\r\ryyx' | "$TAVORIN" >"$SCRATCH/screen" 2>"$SCRATCH/err")
  mv "$drive/c/OUT/FILES.BBS" "$1"
}
run "$SCRATCH/built-in.bbs"
# A value inherited for a drive the program does not map is not handed on.
COMSPEC="$comspec" TAVORIN_CWD_Q='\STALE' run "$SCRATCH/comspec.bbs"
cmp -s "$SCRATCH/built-in.bbs" "$SCRATCH/comspec.bbs" || fail "the listing through COMSPEC differs"
grep -aq '^TWO.TXT ' "$SCRATCH/comspec.bbs" || fail "the listing lacks TWO.TXT"
expect_equal "closing line" "$(cells "$SCRATCH/screen" 12 22 38)" "Text file: FILES.BBS written to C:\\OUT"
expect_equal "every command saw E: at the source" "$(sort -u "$SCRATCH/seen")" \
  "$(printf 'TAVORIN_CWD_C=\\\nTAVORIN_CWD_E=\\COLL')"
(cd "$drive/c" && "$CMD" /C 'DIR E:\COLL' >"$SCRATCH/coll")
expect_equal "the child's E: is E:\\COLL" "$(listing "$SCRATCH/child-dir" | head -n "$(listing "$SCRATCH/coll" | wc -l)")" \
  "$(listing "$SCRATCH/coll")"
finish

# SIGTERM while an archive is being extracted: the program ends, and the listing on disk holds
# every entry finished before, whole, as after ESC.
source "$(dirname "$0")/lib.bash"
need_archives

drive="$SCRATCH/drive"
mkdir -p "$drive/src" "$drive/out"
for name in FIRST SECOND THIRD; do cp "$archives/DEFLATE.ZIP" "$drive/src/$name.ZIP"; done
marker="$SCRATCH/third-started"
# A command processor that stalls on the third archive, so that the signal comes mid-run.
processor="$SCRATCH/processor"
cat >"$processor" <<SCRIPT
#!/bin/bash
case "\$2" in *THIRD.ZIP*) echo \$\$ >'$marker'; exec sleep 20 ;; esac
exec '$BUILD_DIR/tavorin-cmd' "\$@"
SCRIPT
chmod +x "$processor"

cd "$drive"
printf 'C:\\SRC\rC:\\OUT\r\ryy' | COMSPEC="$processor" TAVORIN_DRIVE_C="$drive" "$TAVORIN" >"$SCRATCH/screen" 2>&1 &
program=$!
for _ in $(seq 1 100); do [[ -e "$marker" ]] && break; sleep 0.1; done
[[ -e "$marker" ]] || { fail "the third archive was never reached"; kill "$program"; finish; }
kill -TERM "$program"
wait "$program" 2>/dev/null || true
kill "$(cat "$marker")" 2>/dev/null || true

listing="$drive/out/FILES.BBS"
lines=$(grep -c $'\r$' "$listing" || true)
dizlines=$(grep -c $'\r$' "$archives/DEFLATE.diz.expected")
expect_equal "header and two whole entries" "$lines" $((5 + 2 * dizlines))
expect_equal "ends with a line end" "$(tail -c 2 "$listing" | od -An -c | tr -d ' ')" '\r\n'
grep -q '^THIRD' "$listing" && fail "the entry in hand reached the disk"
finish

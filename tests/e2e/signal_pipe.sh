# SIGTERM while an archive is being extracted: the program ends, the unfinished listing never takes
# the list name, the older listing stays whole under its backup name, and nothing else of the
# run's is left.
source "$(dirname "$0")/lib.bash"
need_archives

drive="$SCRATCH/drive"
mkdir -p "$drive/src" "$drive/out"
printf 'the older listing\r\n' >"$drive/out/FILES.BBS"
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

expect_equal "only the older listing, under its backup name" "$(ls -A "$drive/out")" "FILES.OLD"
expect_equal "the older listing whole" "$(cat "$drive/out/FILES.OLD")" $'the older listing\r'
finish

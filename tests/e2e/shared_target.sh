# Two runs into one target folder (two lists, each of its own source) would share DIRTEMP and the
# description file there. A run holds the folder locked from the scan to its end: a second run
# that comes meanwhile ends on the disk-error screen and writes nothing there, and the first one's
# listing is byte for byte what it is alone. The lock is not handed to the command processor the
# run starts, which works in that folder unhindered.
source "$(dirname "$0")/lib.bash"
need_archives
command -v flock >/dev/null || { echo "flock is not installed: skipped"; exit 77; }

export TZ=UTC
drive="$SCRATCH/drive"
mkdir -p "$drive/s1" "$drive/s2"
cp "$archives/DEFLATE.ZIP" "$archives/ARJM1.ARJ" "$archives/NODIZ.ZIP" "$drive/s1/"
cp "$archives/STORED.ZIP" "$archives/ARJM4.ARJ" "$drive/s2/"
touch -d '1995-03-15 10:23' "$drive"/s1/* "$drive"/s2/*
out="$drive/out"
screen() { cells "$1" 12 25 29; }

# The first run alone: its listing as it should be.
mkdir -p "$out"
(cd "$drive" && printf 'C:\\S1\rC:\\OUT\rL1.TXT\ryyx' | TAVORIN_DRIVE_C="$drive" timeout 20 "$TAVORIN" >"$SCRATCH/screen0" 2>&1) || true
expect_equal "alone: finished" "$(cells "$SCRATCH/screen0" 10 34 9)" "FINISHED!"
cp "$out/L1.TXT" "$SCRATCH/reference"
rm -rf "$out"
mkdir -p "$out"

# The first run again, its command processor stalling on its last archive (NODIZ.ZIP), where it
# notes its open descriptors.
marker="$SCRATCH/stalled"
processor="$SCRATCH/processor"
cat >"$processor" <<SCRIPT
#!/bin/bash
case "\$2" in *NODIZ.ZIP*) ls -l /proc/\$\$/fd >'$SCRATCH/processor-fds'; echo \$\$ >'$marker'
  while [[ -e '$SCRATCH/stall' ]]; do sleep 0.05; done ;; esac
exec '$BUILD_DIR/tavorin-cmd' "\$@"
SCRIPT
chmod +x "$processor"
touch "$SCRATCH/stall"
(cd "$drive" && printf 'C:\\S1\rC:\\OUT\rL1.TXT\ryyx' | TAVORIN_DRIVE_C="$drive" COMSPEC="$processor" timeout 20 "$TAVORIN" \
  >"$SCRATCH/screen1" 2>&1) &
first=$!
for _ in $(seq 1 200); do [[ -e "$marker" ]] && break; sleep 0.05; done
[[ -e "$marker" ]] || fail "the first run never reached its last archive"

if flock -n "$out" true; then fail "the target is not locked while the first run works in it"; fi
if grep -q -- "-> $(realpath "$out")\$" "$SCRATCH/processor-fds"; then fail "the command processor holds the target open"; fi
contents() { (cd "$out" && ls -A && find . -type f -exec cat {} + | md5sum); }
before=$(contents)
status=0
(cd "$drive" && printf 'C:\\S2\rC:\\OUT\rL2.TXT\ryyx' | TAVORIN_DRIVE_C="$drive" timeout 20 "$TAVORIN" >"$SCRATCH/screen2" 2>&1) ||
  status=$?
expect_equal "the second run ends at once on a disk error" "$status" 4
expect_equal "second run: the reason" "$(grep '^tavorin: ' "$SCRATCH/screen2")" \
  "tavorin: C:\\OUT ($(realpath "$out")): cannot lock: is in use by another run"
expect_equal "second run: disk-error screen" "$(screen "$SCRATCH/screen2")" " ABORTED DUE TO A DISK ERROR "
expect_equal "second run: nothing written in the target" "$(contents)" "$before"

rm "$SCRATCH/stall"
wait "$first" || fail "the first run did not end well"
expect_equal "first run: finished" "$(cells "$SCRATCH/screen1" 10 34 9)" "FINISHED!"
cmp -s "$out/L1.TXT" "$SCRATCH/reference" || fail "first run: the listing differs from the one made alone"
expect_equal "first run: only its listing is left" "$(ls -A "$out")" "L1.TXT"
flock -n "$out" true || fail "the target is still locked after the run"

# Once the first has ended, a second run into the folder works as ever.
(cd "$drive" && printf 'C:\\S2\rC:\\OUT\rL2.TXT\ryyx' | TAVORIN_DRIVE_C="$drive" timeout 20 "$TAVORIN" >"$SCRATCH/screen3" 2>&1) || true
expect_equal "a later run: finished" "$(cells "$SCRATCH/screen3" 10 34 9)" "FINISHED!"
expect_equal "a later run: both listings" "$(ls -A "$out" | tr '\n' ' ')" "L1.TXT L2.TXT "
finish

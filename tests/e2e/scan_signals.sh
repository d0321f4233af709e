# SIGTERM, SIGINT or SIGHUP while the directory listing's file DIRTEMP is in the target: the
# program ends and takes it along, as it takes the description file, and leaves nothing else.
# First at a known moment (a command processor that stalls once DIR has written the file; SIGINT
# is left out there, as the program ignores it while a processor of its own runs and Ctrl-C
# reaches that one), then at random moments in the first 40 ms of runs over a large folder with
# the built-in processor, where the scan is. The seed is
# printed, and KILL_SEED repeats a series.
source "$(dirname "$0")/lib.bash"
need_archives
env --default-signal=INT true 2>/dev/null || { echo "env cannot give a signal its default: skipped"; exit 77; }

drive="$SCRATCH/drive"
fresh() {
  rm -rf "$drive/out"
  mkdir -p "$drive/out"
  printf 'the listing of the run before\r\n' >"$drive/out/FILES.BBS"
}
keys="$SCRATCH/keys"
printf 'C:\\SRC\rC:\\OUT\r\ryyx' >"$keys"
# The program itself is $program, so that the signal reaches it; SIGINT, which a shell leaves
# ignored in a command it starts in the background, is given back its default.
start() {  # [env assignments...]
  (cd "$drive" && exec env --default-signal=INT TAVORIN_DRIVE_C="$drive" "$@" "$TAVORIN" <"$keys" >/dev/null 2>&1) &
  program=$!
}
expect_target_clean() {  # what
  local left
  left=$(ls -A "$drive/out" | grep -v -x -e FILES.BBS -e FILES.OLD | tr '\n' ' ' || true)
  [[ -z "$left" ]] || fail "$1: the target holds $left"
}

mkdir -p "$drive/src"
cp "$archives/DEFLATE.ZIP" "$archives/ARJM1.ARJ" "$drive/src/"
marker="$SCRATCH/dir-done"
processor="$SCRATCH/processor"
cat >"$processor" <<SCRIPT
#!/bin/bash
'$BUILD_DIR/tavorin-cmd' "\$@"
case "\$2" in "dir "*) echo \$\$ >'$marker'; exec sleep 20 ;; esac
SCRIPT
chmod +x "$processor"
for signal in TERM HUP; do
  what="SIG$signal after DIR"
  fresh
  rm -f "$marker"
  start COMSPEC="$processor"
  for _ in $(seq 1 100); do [[ -e "$marker" ]] && break; sleep 0.05; done
  if [[ ! -e "$marker" ]]; then
    fail "$what: the directory command never ran"
    kill "$program" 2>/dev/null || true
    continue
  fi
  [[ -e "$drive/out/dirtemp" ]] || fail "$what: no DIRTEMP while the command stalls"
  kill -"$signal" "$program"
  status=0
  wait "$program" 2>/dev/null || status=$?
  kill "$(cat "$marker")" 2>/dev/null || true
  expect_equal "$what: ended by the signal" "$status" "$((128 + $(kill -l "$signal")))"
  expect_target_clean "$what"
  expect_equal "$what: the older listing in place" "$(cat "$drive/out/FILES.BBS")" $'the listing of the run before\r'
done

# A folder large enough for the scan to take some of the first 40 ms.
rm -rf "$drive/src"
mkdir -p "$drive/src"
for i in $(seq -w 1 800); do cp "$archives/NODIZ.ZIP" "$drive/src/N$i.ZIP"; done
seed=${KILL_SEED:-$((RANDOM * 32768 + RANDOM))}
RANDOM=$seed
signals=(TERM INT HUP)
ended=0
for run in $(seq 1 30); do
  signal=${signals[$((RANDOM % 3))]}
  delay_ms=$((RANDOM % 40))
  fresh
  start
  kill_after "$delay_ms" "$signal"
  [[ $status -gt 128 ]] && ended=$((ended + 1))
  expect_target_clean "run $run (SIG$signal after $delay_ms ms)"
done
echo "early kills (seed $seed): $ended of 30 runs ended by the signal"
finish

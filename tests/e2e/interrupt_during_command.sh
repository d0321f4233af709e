# Ctrl-C or SIGINT while a command started through COMSPEC runs: once that command has ended (the
# terminal's Ctrl-C reaches it too; a SIGINT sent to the program alone is passed on to it), the
# run ends as a signal ends it at any other moment: status 130, the description file and dirtemp
# gone, the older listing whole under its backup name, the terminal itself again.
source "$(dirname "$0")/lib.bash"
use_tmux
need_archives

drive="$SCRATCH/drive"
marker="$SCRATCH/third-extracted"
# A command processor that extracts the third archive's description, then stalls.
processor="$SCRATCH/processor"
cat >"$processor" <<SCRIPT
#!/bin/bash
'$BUILD_DIR/tavorin-cmd' "\$@"
case "\$2" in *THIRD.ZIP*) echo \$\$ >'$marker'; exec sleep 20 ;; esac
SCRIPT
chmod +x "$processor"

fresh_drive() {
  rm -rf "$drive" "$marker"
  mkdir -p "$drive/src" "$drive/out"
  printf 'the older listing\r\n' >"$drive/out/FILES.BBS"
  for name in FIRST SECOND THIRD; do cp "$archives/DEFLATE.ZIP" "$drive/src/$name.ZIP"; done
}

expect_cleaned_up() {  # what
  if [[ -n "$(find "$drive" -iname file_id.diz -o -iname dirtemp)" ]]; then fail "$1: files of the run left"; fi
  expect_equal "$1: only the older listing, under its backup name" "$(ls -A "$drive/out")" "FILES.OLD"
  expect_equal "$1: the older listing whole" "$(cat "$drive/out/FILES.OLD")" $'the older listing\r'
}

wait_for_marker() {  # what
  for _ in $(seq 1 100); do [[ -e "$marker" ]] && return 0; sleep 0.1; done
  fail "$1: the third archive was never reached"
  return 1
}

for how in ctrl-c kill; do
  fresh_drive
  session=int-$how
  # Under job control, as in an interactive shell, so that Ctrl-C reaches the program's process
  # group and not the shell that reports its status.
  start_in_tmux "$session" "bash -mc \"cd '$drive' && env TERM=xterm-256color COMSPEC='$processor' TAVORIN_DRIVE_C='$drive' '$TAVORIN'; status=\\\$?; exit \\\$status\""
  wait_for "$session" "Source drive and path" || finish
  shell=$(pgrep -P "$(tmux_ display-message -p -t "$session" '#{pane_pid}')" || true)
  pid=$(pgrep -P "${shell:-0}" || true)
  [[ -n "$pid" ]] || { fail "$how: program not found"; finish; }
  tmux_ send-keys -t "$session" 'c:\src' Enter 'c:\out' Enter Enter y y
  wait_for_marker "$how" || finish
  [[ -e "$drive/out/FILE_ID.DIZ" ]] || fail "$how: no description file in the target before the signal"
  if [[ $how == ctrl-c ]]; then tmux_ send-keys -t "$session" C-c; else kill -INT "$pid"; fi
  wait_for "$session" "EXITED 130" || finish
  if kill -0 "$(cat "$marker")" 2>/dev/null; then fail "$how: the command was left running"; kill "$(cat "$marker")"; fi
  expect_terminal_restored "$session" "after $how"
  tmux_ capture-pane -p -t "$session" | grep -q FINISHED && fail "$how: the run went on to its end"
  expect_cleaned_up "$how"
done

# Without a terminal: SIGINT from another process (a script's own background jobs ignore SIGINT,
# so the program is started with its default action).
fresh_drive
cd "$drive"
printf 'C:\\SRC\rC:\\OUT\r\ryy' | env --default-signal=INT COMSPEC="$processor" TAVORIN_DRIVE_C="$drive" \
  "$TAVORIN" >"$SCRATCH/screen" 2>&1 &
program=$!
wait_for_marker pipe || { kill "$program"; finish; }
kill -INT "$program"
status=0
wait "$program" || status=$?
expect_equal "pipe: status" "$status" 130
if kill -0 "$(cat "$marker")" 2>/dev/null; then fail "pipe: the command was left running"; kill "$(cat "$marker")"; fi
expect_cleaned_up pipe
finish

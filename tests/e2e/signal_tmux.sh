# SIGTERM or SIGHUP (the terminal closed) in a real terminal while the description of an archive
# is in the target: the program ends with the terminal itself again, the description file it
# made is gone, as after ESC, the unfinished listing never takes the list name, and the older
# listing stays whole under its backup name.
source "$(dirname "$0")/lib.bash"
use_tmux
need_archives

drive="$SCRATCH/drive"
marker="$SCRATCH/third-extracted"
# A command processor that extracts the third archive's description, then stalls, so that the
# signal comes while the file is there.
processor="$SCRATCH/processor"
cat >"$processor" <<SCRIPT
#!/bin/bash
'$BUILD_DIR/tavorin-cmd' "\$@"
case "\$2" in *THIRD.ZIP*) echo \$\$ >'$marker'; exec sleep 20 ;; esac
SCRIPT
chmod +x "$processor"

for signal in TERM HUP; do
  rm -rf "$drive" "$marker"
  mkdir -p "$drive/src" "$drive/out"
  printf 'the older listing\r\n' >"$drive/out/FILES.BBS"
  for name in FIRST SECOND THIRD; do cp "$archives/DEFLATE.ZIP" "$drive/src/$name.ZIP"; done
  session=sig$signal
  start_in_tmux "$session" "cd '$drive' && env TERM=xterm-256color COMSPEC='$processor' TAVORIN_DRIVE_C='$drive' '$TAVORIN'"
  wait_for "$session" "Source drive and path" || finish
  pid=$(pgrep -P "$(tmux_ display-message -p -t "$session" '#{pane_pid}')" || true)
  [[ -n "$pid" ]] || { fail "SIG$signal: program not found"; finish; }
  tmux_ send-keys -t "$session" 'c:\src' Enter 'c:\out' Enter Enter y y
  for _ in $(seq 1 100); do [[ -e "$marker" ]] && break; sleep 0.1; done
  [[ -e "$marker" ]] || { fail "SIG$signal: the third archive was never reached"; finish; }
  [[ -e "$drive/out/FILE_ID.DIZ" ]] || fail "SIG$signal: no description file in the target before the signal"
  kill -"$signal" "$pid"
  wait_for "$session" "EXITED" || finish
  kill "$(cat "$marker")" 2>/dev/null || true

  expect_terminal_restored "$session" "after SIG$signal"
  if [[ -n "$(find "$drive/out" -iname file_id.diz)" ]]; then fail "SIG$signal: the description file was left"; fi
  expect_equal "SIG$signal: only the older listing, under its backup name" "$(ls -A "$drive/out")" "FILES.OLD"
  expect_equal "SIG$signal: the older listing whole" "$(cat "$drive/out/FILES.OLD")" $'the older listing\r'
  if [[ -n "$(find "$drive" -name '.*')" ]]; then fail "SIG$signal: hidden files left"; fi
done
finish

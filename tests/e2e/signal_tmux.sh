# SIGTERM or SIGHUP (the terminal closed) in a real terminal while the description of an archive
# is in the target: the program ends with the terminal itself again, the description file it
# made is gone, as after ESC, and the listing holds the entries finished before, whole.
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
dizlines=$(grep -c $'\r$' "$archives/DEFLATE.diz.expected")

for signal in TERM HUP; do
  rm -rf "$drive" "$marker"
  mkdir -p "$drive/src" "$drive/out"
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
  listing="$drive/out/FILES.BBS"
  expect_equal "SIG$signal: header and two whole entries" "$(grep -c $'\r$' "$listing")" $((5 + 2 * dizlines))
  expect_equal "SIG$signal: ends with a line end" "$(tail -c 2 "$listing" | od -An -c | tr -d ' ')" '\r\n'
  if [[ -n "$(find "$drive" -name '.*')" ]]; then fail "SIG$signal: hidden files left"; fi
done
finish

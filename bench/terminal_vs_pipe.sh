#!/usr/bin/env bash
# The same catalogue in pipe mode and in a real terminal (an 80x25 tmux pane): archives whose
# FILE_ID.DIZ has many short lines, so that the ESC check after every line dominates. Prints
# both times, their ratio (the aim: the terminal within 1.2 times the pipe) and the bytes sent
# to the terminal per entry. Run by hand:  bench/terminal_vs_pipe.sh [build dir] [archives] [lines]
set -euo pipefail
build=${1:-build}
archives=${2:-150}
lines=${3:-80000}
program=$(realpath "$build/tavorin")
for tool in zip tmux; do command -v $tool >/dev/null || { echo "$tool is needed" >&2; exit 1; }; done

work=$(mktemp -d)
socket="$work/tmux.sock"
trap 'tmux -S "$socket" kill-server 2>/dev/null || true; rm -rf "$work"' EXIT
mkdir -p "$work/src" "$work/out"
seq -f 'Line %05g' "$lines" | sed 's/$/\r/' >"$work/FILE_ID.DIZ"
(cd "$work" && zip -q src/ARC0000.ZIP FILE_ID.DIZ)
for i in $(seq -f '%04g' 1 $((archives - 1))); do cp "$work/src/ARC0000.ZIP" "$work/src/ARC$i.ZIP"; done
drives="TAVORIN_DRIVE_D=$work/src TAVORIN_DRIVE_E=$work/out"

now() { date +%s.%N; }

# Each run starts with the listing of the one before written back, so that neither pays for it.
sync
start=$(now)
printf 'D:\\\rE:\\\r\r\r\r ' | env $drives "$program" >/dev/null
pipe=$(echo "$(now) - $start" | bc)
rm -f "$work/out/"*
sync

screen() { tmux -S "$socket" capture-pane -p -t bench; }
tmux -S "$socket" -f /dev/null new-session -d -s bench -x 80 -y 25 "env TERM=xterm-256color $drives '$program'; sleep 60"
until screen | grep -q "Source drive"; do sleep 0.05; done
tmux -S "$socket" pipe-pane -o -t bench "cat >'$work/sent'"
start=$(now)
tmux -S "$socket" send-keys -t bench 'D:\' Enter 'E:\' Enter Enter Enter Enter
until screen | grep -q "PRESS V"; do sleep 0.05; done
terminal=$(echo "$(now) - $start" | bc)
tmux -S "$socket" pipe-pane -t bench
tmux -S "$socket" send-keys -t bench x

printf 'pipe %.2f s, terminal %.2f s, ratio %.2f, %d bytes to the terminal per entry\n' \
  "$pipe" "$terminal" "$(echo "$terminal / $pipe" | bc -l)" $(($(stat -c %s "$work/sent") / archives))

# A whole catalogue in a real terminal: the processing screen, the viewer, the closing line;
# the viewer in a terminal of 24 rows keeps its status row in sight; then a run ended by SIGTERM
# at a question leaves the terminal usable.
source "$(dirname "$0")/lib.bash"
use_tmux
need_archives

drive="$SCRATCH/drive"
mkdir -p "$drive/src" "$drive/out"
cp "$archives/DEFLATE.ZIP" "$archives/ARJM4.ARJ" "$archives/NODIZ.ZIP" "$drive/src/"
start() {  # session name [rows]
  start_in_tmux "$1" "cd '$drive' && env TERM=xterm-256color TAVORIN_DRIVE_C='$drive' '$TAVORIN'" 80 "${2:-25}"
}
capture() { tmux_ capture-pane -p -t "$1" >"$SCRATCH/screen"; }

start run
wait_for run "Source drive and path" || finish
tmux_ send-keys -t run 'c:\src' Enter 'c:\out' Enter Enter y y
wait_for run "PRESS V TO VIEW FILE LISTING" || finish
capture run
screen="$SCRATCH/screen"
expect_equal "files to process" "$(cells "$screen" 9 4 23)" "Files to process :    3"
expect_equal "found and missing" "$(cells "$screen" 19 4 23)" "Missing:   1 Found:   2"
expect_equal "full bar" "$(cells "$screen" 19 32 45)" "0% $(printf '▓%.0s' $(seq 37)) 100%"
expect_equal "status" "$(cells "$screen" 16 46 9)" "Finished!"

tmux_ send-keys -t run v
wait_for run "Line 1 of" || finish
capture run
expect_equal "viewer first row" "$(cells "$screen" 1 1 34)" "             File Listing created "
tmux_ send-keys -t run Escape
wait_for run "written to C:\\OUT" || finish
wait_for run "EXITED 0" || finish
capture run
expect_equal "closing line" "$(cells "$screen" 12 22 38)" "Text file: FILES.BBS written to C:\\OUT"
expect_equal "cursor at row 24 for the prompt" "$(cells "$screen" 24 1 8)" "EXITED 0"

# A terminal of 24 rows shows rows 1 to 24: the viewer puts its status row on row 24.
start short 24
wait_for short "Source drive and path" || finish
tmux_ send-keys -t short 'c:\src' Enter 'c:\out' Enter Enter y y
wait_for short "PRESS V TO VIEW FILE LISTING" || finish
tmux_ send-keys -t short v
wait_for short "Line 1 of" || finish
capture short
expect_equal "status row on row 24" "$(cells "$screen" 24 1 29)" " C:\\OUT\\FILES.BBS   Line 1 of"
tmux_ send-keys -t short Escape
wait_for short "EXITED 0" || finish

# SIGTERM at the first question: the process ends and the terminal is itself again.
start term
wait_for term "Source drive and path" || finish
pane_pid=$(tmux_ display-message -p -t term '#{pane_pid}')
pid=$(pgrep -P "$pane_pid" || true)
[[ -n "$pid" ]] || { fail "program not found"; finish; }
kill -TERM "$pid"
wait_for term "EXITED" || finish
expect_terminal_restored term "after SIGTERM"
finish

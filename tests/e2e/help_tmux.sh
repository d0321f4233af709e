# Help and version come before the console is opened: a terminal too small for the screen (70x20)
# shows them all the same, with no word about its size.
source "$(dirname "$0")/lib.bash"
use_tmux

start_in_tmux slash "$TAVORIN /?" 70 20
wait_for slash "EXITED 0"
screen=$(tmux_ capture-pane -p -t slash)
grep -qF "This program extracts the FILE_ID.DIZ" <<<"$screen" || fail "no help text in a 70x20 pane"
grep -qF "/?    This help screen." <<<"$screen" || fail "help text cut short in a 70x20 pane"
grep -qi "columns\|rows" <<<"$screen" && fail "a size message before the help: $screen"

start_in_tmux long "$TAVORIN --help" 70 20
wait_for long "EXITED 0"
screen=$(tmux_ capture-pane -p -t long)
grep -qF "ended by signal N" <<<"$screen" || fail "the help's last line not shown in a 70x20 pane"

start_in_tmux version "$TAVORIN --version" 70 20
wait_for version "EXITED 0"
grep -qE "^tavorin [0-9]+\.[0-9]+\.[0-9]+$" <<<"$(tmux_ capture-pane -p -t version)" || fail "no version in a 70x20 pane"

# Without them the small terminal is still refused, naming the size needed.
start_in_tmux run "$TAVORIN" 70 20
wait_for run "EXITED 8"
grep -qF "at least 80 columns" <<<"$(tmux_ capture-pane -p -t run)" || fail "no size message for a run in a 70x20 pane"
finish

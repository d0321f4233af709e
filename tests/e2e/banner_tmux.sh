# A real terminal: the title banner in an 80x25 tmux pane, then an empty source answer ends
# the run with "Program aborted!" and the terminal usable again.
source "$(dirname "$0")/lib.bash"
use_tmux
session=banner
start_in_tmux "$session" "env TERM=xterm-256color TAVORIN_DRIVE_C='$SCRATCH' '$TAVORIN'"

# The first question comes once the banner is drawn in full.
wait_for "$session" "TAVORIN-LEXA v3.0" || finish
wait_for "$session" "Source drive and path" || finish
screen="$SCRATCH/banner"
tmux_ capture-pane -p -t "$session" >"$screen"
expect_equal "row 1" "$(cells "$screen" 1 1 80)" "╔$(printf '═%.0s' $(seq 78))╗"
expect_equal "row 5" "$(cells "$screen" 5 1 80)" "╚$(printf '═%.0s' $(seq 78))╝"
expect_equal "row 3 edges" "$(cells "$screen" 3 1 1)$(cells "$screen" 3 80 1)" "║║"
expect_equal "title" "$(cells "$screen" 2 31 17)" "TAVORIN-LEXA v3.0"
expect_equal "subtitle" "$(cells "$screen" 3 20 41)" "File Cataloging System and .DIZ Extractor"
expect_equal "status text" "$(cells "$screen" 25 26 29)" "Catalogues ZIP and ARJ files."

# Colours: blue (1) on cyan (3) for the title, as the VGA palette gives them. tmux writes an
# attribute only where it changes, so the cyan set on row 1 carries over to the title rows.
escaped="$SCRATCH/escaped"
tmux_ capture-pane -p -e -t "$session" >"$escaped"
cyan='48;(5;37|2;0;170;170)|48;5;6|46'
blue='38;(5;19|2;0;0;170)|38;5;4|34'
sed -n 1p "$escaped" | grep -qE "$cyan" || fail "frame is not on cyan: $(sed -n 1p "$escaped" | cat -v | cut -c1-60)"
sed -n 2p "$escaped" | grep -qE "$blue" || fail "title is not blue: $(sed -n 2p "$escaped" | cat -v)"
sed -n 2,4p "$escaped" | grep -qE '48;' && fail "title rows change the background"
sed -n 25p "$escaped" | grep -qE "$cyan" || fail "status row is not on cyan"

tmux_ send-keys -t "$session" Enter
wait_for "$session" "Program aborted!" || finish
wait_for "$session" "EXITED 6" || finish
screen="$SCRATCH/aborted"
tmux_ capture-pane -p -t "$session" >"$screen"
expect_equal "aborted message" "$(cells "$screen" 11 31 16)" "Program aborted!"
expect_equal "cursor left at row 24, column 1" "$(cells "$screen" 24 1 8)" "EXITED 6"
expect_equal "row 1 after abort" "$(cells "$screen" 1 1 1)" "╔"

# The terminal is usable again: line discipline back in canonical mode with echo.
expect_terminal_restored "$session" "after the run"

# A terminal too small for the screen: the message naming the size needed, nothing drawn.
start_in_tmux small "env TERM=xterm-256color TAVORIN_DRIVE_C='$SCRATCH' '$TAVORIN'" 70 20
wait_for small "EXITED 8" || finish
tmux_ capture-pane -p -t small >"$SCRATCH/small"
grep -q "80 columns and 24 rows" "$SCRATCH/small" || fail "no size message: $(cat "$SCRATCH/small")"
grep -qF "TAVORIN-LEXA" "$SCRATCH/small" && fail "the banner was drawn on a small terminal"
finish

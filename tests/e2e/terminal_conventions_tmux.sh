# The conventions of Linux terminals, in a real one: NO_COLOR shows the screens without colour
# (attributes only, the text cell for cell the same); a locale that is not UTF-8 gets ASCII
# stand-ins for the box, shade and bar characters, the layout unchanged; a terminal that cannot
# move the cursor (TERM=dumb, a terminfo entry without cup) gets a message pointing at the
# command line and status 8 before anything is drawn.
source "$(dirname "$0")/lib.bash"
use_tmux
need_archives

drive="$SCRATCH/drive"
mkdir -p "$drive/src"
for name in FIRST SECOND; do cp "$archives/DEFLATE.ZIP" "$drive/src/$name.ZIP"; done

# run NAME ENVIRONMENT...: a whole run to FINISHED!, the banner's and the last screen's text and
# attributes kept as NAME.banner, NAME.end and NAME.banner-e, NAME.end-e.
run() {
  local name=$1
  shift
  rm -rf "$drive/out" && mkdir -p "$drive/out"
  start_in_tmux "$name" "cd '$drive' && env $* TERM=xterm-256color TAVORIN_DRIVE_C='$drive' '$TAVORIN'"
  wait_for "$name" "Source drive and path" || finish
  tmux_ capture-pane -p -t "$name" >"$SCRATCH/$name.banner"
  tmux_ capture-pane -p -e -t "$name" >"$SCRATCH/$name.banner-e"
  tmux_ send-keys -t "$name" 'c:\src' Enter 'c:\out' Enter Enter y y
  wait_for "$name" "FINISHED!" || finish
  tmux_ capture-pane -p -t "$name" >"$SCRATCH/$name.end"
  tmux_ capture-pane -p -e -t "$name" >"$SCRATCH/$name.end-e"
  tmux_ send-keys -t "$name" q
  wait_for "$name" "EXITED 0" || finish
}

# A colour of any depth; 39 and 49, the terminal's own colours, are none.
colour_sgr='\[([0-9;]*;)?(3[0-8]|4[0-8]|9[0-7]|10[0-7])(;|m)'
run colour
run mono NO_COLOR=1
for screen in banner end; do
  expect_equal "NO_COLOR: the $screen screen's text" "$(cat "$SCRATCH/mono.$screen")" "$(cat "$SCRATCH/colour.$screen")"
  grep -qE "$colour_sgr" "$SCRATCH/colour.$screen-e" || fail "the colour run shows no colour ($screen)"
  if grep -qE "$colour_sgr" "$SCRATCH/mono.$screen-e"; then
    fail "NO_COLOR: a colour on the $screen screen: $(grep -m1 -oE ".{0,20}$colour_sgr" "$SCRATCH/mono.$screen-e" | cat -v)"
  fi
done
# On the banner's cyan the dark blue title shows in reverse video (its background is the brighter),
# the bright white frame in bold.
sed -n 2p "$SCRATCH/mono.banner-e" | grep -qE $'\e\\[([0-9;]*;)?7m(\e\\[[0-9;]*m)*TAVORIN' ||
  fail "NO_COLOR: the title is not in reverse video"
sed -n 1p "$SCRATCH/mono.banner-e" | grep -qE $'^\e\\[([0-9;]*;)?1m' || fail "NO_COLOR: the frame is not bold"

# Outside UTF-8: every box, shade and block character as its ASCII stand-in, nothing else moved.
ascii() {
  sed -e 's/[╔╗╚╝╠╣╦╩╬┌┐└┘├┤┬┴┼╒╕╘╛╓╖╙╜╞╡╤╧╥╨╪╫╟╢]/+/g' -e 's/═/=/g' -e 's/─/-/g' -e 's/[║│]/|/g' \
    -e 's/[█▄▀▌▐▓■]/#/g' -e 's/▒/:/g' -e 's/░/./g' "$1"
}
grep -q '[▓█░]' "$SCRATCH/colour.end" || fail "the last screen has no bar to compare"
count=0
for locale in "LC_ALL=C" "-u LC_ALL LANG=POSIX" "-u LC_ALL LC_CTYPE=C LANG=C.UTF-8"; do
  name=locale$((++count))
  run "$name" "$locale"
  for screen in banner end; do
    expect_equal "$locale: the $screen screen" "$(cat "$SCRATCH/$name.$screen")" "$(ascii "$SCRATCH/colour.$screen")"
  done
done
# A UTF-8 locale by another spelling keeps the glyphs.
run utf8 "-u LC_ALL LANG=C.utf8"
expect_equal "LANG=C.utf8: the last screen" "$(cat "$SCRATCH/utf8.end")" "$(cat "$SCRATCH/colour.end")"

# No cursor addressing: TERM=dumb, and a terminal of its own whose terminfo entry has no cup.
terminfo="$SCRATCH/terminfo"
if command -v tic >/dev/null; then
  printf 'nocup|a terminal without cursor addressing,\n\tam, cols#80, lines#25, bel=^G, cr=\\r,\n' >"$SCRATCH/nocup.src"
  tic -o "$terminfo" "$SCRATCH/nocup.src" || fail "tic could not compile the test terminal"
  terminals=(dumb nocup)
else
  echo "tic is not installed: only TERM=dumb tried"
  terminals=(dumb)
fi
for term in "${terminals[@]}"; do
  session=term-$term
  start_in_tmux "$session" "env TERM=$term TERMINFO='$terminfo' TAVORIN_DRIVE_C='$drive' '$TAVORIN' 2>'$SCRATCH/$term.err'"
  wait_for "$session" "EXITED" || finish
  expect_equal "TERM=$term: nothing drawn, then the status" "$(tmux_ capture-pane -p -t "$session" | sed '/^$/d')" "EXITED 8"
  grep -q "TERM=$term cannot" "$SCRATCH/$term.err" || fail "TERM=$term: no message: $(cat "$SCRATCH/$term.err")"
  grep -q "tavorin catalog" "$SCRATCH/$term.err" || fail "TERM=$term: the message does not point at tavorin catalog"
done
finish

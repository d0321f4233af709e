# Long descriptions in a real terminal: the ESC check after every description line reads the
# terminal only when a key has come (the reads counted with strace), and an ESC struck in the
# middle of a run still stops it, the listing ending on a whole line.
source "$(dirname "$0")/lib.bash"
use_tmux
command -v zip >/dev/null || { echo "zip is not installed: skipped"; exit 77; }
command -v strace >/dev/null || { echo "strace is not installed: skipped"; exit 77; }
strace -qq -o /dev/null true 2>/dev/null || { echo "strace cannot trace here: skipped"; exit 77; }

lines=5000
diz="$SCRATCH/FILE_ID.DIZ"
seq -f 'Line %05g' 80000 | sed 's/$/\r/' >"$diz"
mkdir -p "$SCRATCH/short" "$SCRATCH/long" "$SCRATCH/out"
head -n "$lines" "$diz" >"$SCRATCH/short/FILE_ID.DIZ"
(cd "$SCRATCH/short" && zip -q ONE.ZIP FILE_ID.DIZ && cp ONE.ZIP TWO.ZIP && rm FILE_ID.DIZ)
(cd "$SCRATCH" && zip -q long/ARC00.ZIP FILE_ID.DIZ)
for i in $(seq -w 1 59); do cp "$SCRATCH/long/ARC00.ZIP" "$SCRATCH/long/ARC$i.ZIP"; done

start() {  # session source-folder [wrapper...]
  local name=$1 source=$2
  shift 2
  start_in_tmux "$name" "env TERM=xterm-256color TAVORIN_DRIVE_D='$source' TAVORIN_DRIVE_E='$SCRATCH/out' $* '$TAVORIN'"
  wait_for "$name" "Source drive and path" || finish
  tmux_ send-keys -t "$name" 'd:\' Enter 'e:\' Enter Enter Enter Enter
}

# Two archives of 5,000 description lines each: 10,000 ESC checks.
trace="$SCRATCH/trace"
start quiet "$SCRATCH/short" strace -qq -o "'$trace'" -e trace=read,poll,ppoll,select,pselect6
wait_for quiet "PRESS V TO VIEW FILE LISTING" || finish
tmux_ send-keys -t quiet x
wait_for quiet "EXITED 0" || finish
listed=$(grep -c 'Line [0-9]' "$SCRATCH/out/FILES.BBS" || true)
expect_equal "description lines listed" "$listed" $((2 * lines))
reads=$(grep -cE '^(read\(0,|p?poll\(\[\{fd=0,|p?select6?\(1,)' "$trace" || true)
# The keys typed, a read after each pause (an entry's extraction, a question): some dozens.
echo "$reads reads of the terminal for $((2 * lines)) ESC checks"
((reads < 300)) || fail "$reads reads of the terminal for $((2 * lines)) ESC checks"

# ESC while the descriptions of many archives are copied.
rm -f "$SCRATCH/out/"*
start abort "$SCRATCH/long"
# Once a description has been found: the count stays, the next entries take a while.
deadline=$((SECONDS + WAIT_SECONDS))
until tmux_ capture-pane -p -t abort | grep -qE 'Found: +[1-9]'; do
  ((SECONDS < deadline)) || { fail "no description found in time"; finish; }
  sleep 0.02
done
tmux_ send-keys -t abort Escape
wait_for abort "USER ABORTED!" || finish
wait_for abort "EXITED 6" || finish
listing="$SCRATCH/out/FILES.BBS"
# An ESC seen after an entry's first description line was read, before it was written (typed
# while that archive was extracted), leaves the entry's own line as the last, without its end.
whole="$SCRATCH/whole"
if [[ $(tail -c 2 "$listing" | od -An -c | tr -d ' ') == '\r\n' ]]; then
  cp "$listing" "$whole"
else
  last=$(tail -n 1 "$listing")
  [[ $last =~ ^ARC[0-9]{2}\.ZIP\ +[0-9,]+\ +[0-9-]+\ *$ ]] || fail "the listing does not end on a whole line: '$last'"
  head -n -1 "$listing" >"$whole"
fi
entries=$(grep -c '^ARC' "$listing" || true)
((entries >= 1 && entries < 60)) || fail "$entries entries listed: ESC not seen in time"
bad=$(tail -n +6 "$whole" | grep -cvE '^(ARC[0-9]{2}\.ZIP .* Line [0-9]{5}|  +Line [0-9]{5})'$'\r''$' || true)
expect_equal "listing lines whole" "$bad" 0
finish

# tavorin catalog --recursive on a terminal: one progress line rewritten in place, counting the
# whole tree's entries (the folders' runs report theirs to the program, with one job or three),
# changing while a folder runs, never going back, and ending on the counts the summary gives;
# no line per folder; shortened to the terminal's width. With TERM=dumb, a line per folder instead. Recorded through a pty with
# script.
source "$(dirname "$0")/lib.bash"
command -v script >/dev/null || { echo "script is not installed: skipped"; exit 77; }
command -v split >/dev/null || { echo "split is not installed: skipped"; exit 77; }
samples="$(dirname "$0")/../../samples"

tree="$SCRATCH/tree"
"$samples/make-collection" --copy "$tree/games" >/dev/null
mkdir -p "$tree/many" "$tree/text"
echo notes >"$tree/text/notes.txt"
# Enough entries that their folder's run takes several of the line's updates (40 ms apart): a
# plain file's entry takes a few microseconds.
many=30000
head -c "$many" /dev/zero | split -b 1 -a 4 - "$tree/many/F"

progress_states() {  # the pty's output -> one state of the line a row
  tr '\r' '\n' <"$1" | sed -n 's/\x1b\[K$//p' | grep -a ' entries, ' || true
}

for jobs in 1 3; do
  rm -f "$tree"/*/FILES.*
  script -qec "$(printf '%q ' "$TAVORIN" catalog --recursive --jobs "$jobs" "$tree") </dev/null >/dev/null" \
    /dev/null </dev/null >"$SCRATCH/pty"
  states=$(progress_states "$SCRATCH/pty")
  summary=$(tr '\r' '\n' <"$SCRATCH/pty" | grep -a $'^\e\\[Ktavorin: 3 folders, ' | sed 's/^\x1b\[K//' || true)
  [[ -n $summary ]] || fail "--jobs $jobs: no summary after the line: $(cat -A "$SCRATCH/pty" | tail -3)"
  pattern='^([0-9]+) of 3 folders, .*: ([0-9]+) of ([0-9]+) entries, ([0-9]+) found, ([0-9]+) missing, [0-9.]+s(, [0-9.]+s left)?$'
  previous=-1
  many_seen=""
  last=""
  while IFS= read -r state; do
    [[ $state =~ $pattern ]] || { fail "--jobs $jobs: a line not of the form: $state"; continue; }
    done_count=${BASH_REMATCH[2]}
    ((done_count >= previous)) || fail "--jobs $jobs: the entries done went back: $state"
    previous=$done_count
    [[ $state == *"many: "* ]] && many_seen+="$done_count "
    last=$state
  done <<<"$states"
  distinct=$(tr ' ' '\n' <<<"$many_seen" | sed '/^$/d' | sort -u | wc -l)
  ((distinct >= 2)) || fail "--jobs $jobs: the line did not change within a folder: $states"
  [[ $last =~ $pattern ]]
  expect_equal "--jobs $jobs: the last line, all folders done" "${BASH_REMATCH[1]}" 3
  expect_equal "--jobs $jobs: the last line, entries done of total" \
    "${BASH_REMATCH[2]} ${BASH_REMATCH[3]}" "${BASH_REMATCH[3]} ${BASH_REMATCH[3]}"
  expect_equal "--jobs $jobs: the last line ends as the summary says" \
    "tavorin: 3 folders, ${BASH_REMATCH[3]} entries, ${BASH_REMATCH[4]} found, ${BASH_REMATCH[5]} missing" \
    "${summary%, in *}"
  expect_equal "--jobs $jobs: the summary's entries" "$(sed 's/^[^,]*, \([0-9]*\) entries.*/\1/' <<<"$summary")" \
    $((many + 14 + 1))
  if tr '\r' '\n' <"$SCRATCH/pty" | grep -qa "^tavorin: $tree"; then
    fail "--jobs $jobs: a line per folder on a terminal: $(cat -A "$SCRATCH/pty" | head -5)"
  fi
done

# On a narrow terminal every state of the line stays within a row: it is never wrapped.
rm -f "$tree"/*/FILES.*
script -qec "stty cols 60; $(printf '%q ' "$TAVORIN" catalog --recursive --jobs 1 "$tree") </dev/null >/dev/null" \
  /dev/null </dev/null >"$SCRATCH/pty"
states=$(progress_states "$SCRATCH/pty")
[[ -n $states ]] || fail "60 columns: no progress line"
while IFS= read -r state; do
  ((${#state} < 60)) || fail "60 columns: a line of ${#state}: $state"
done <<<"$states"

# A terminal that cannot move the cursor gets the lines a file gets: one a folder, no rewriting.
rm -f "$tree"/*/FILES.*
TERM=dumb script -qec "$(printf '%q ' "$TAVORIN" catalog --recursive --jobs 1 "$tree") </dev/null >/dev/null" \
  /dev/null </dev/null >"$SCRATCH/pty"
if grep -qa $'\e' "$SCRATCH/pty"; then fail "TERM=dumb: escape sequences: $(cat -A "$SCRATCH/pty" | head -3)"; fi
expect_equal "TERM=dumb: a line a folder, then the summary" \
  "$(tr -d '\r' <"$SCRATCH/pty" | sed 's/, in [0-9.]*s$//')" \
  "tavorin: $tree/games: 14 entries, 12 found, 2 missing, complete
tavorin: $tree/many: $many entries, 0 found, $many missing, complete
tavorin: $tree/text: 1 entry, 0 found, 1 missing, complete
tavorin: 3 folders, $((many + 15)) entries, 12 found, $((many + 3)) missing"
finish

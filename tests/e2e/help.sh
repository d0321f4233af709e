# A "/" anywhere in the command tail prints the help text, exactly, and nothing else.
source "$(dirname "$0")/lib.bash"
expected="$(dirname "$0")/expected/help.txt"

for tail in '/?' '/H' '//' 'x/y' '/' 'C:/X'; do
  out="$SCRATCH/out"
  set +e
  "$TAVORIN" $tail </dev/null >"$out" 2>"$SCRATCH/err"
  status=$?
  set -e
  expect_equal "exit status for '$tail'" "$status" 0
  cmp -s "$out" "$expected" || { fail "help text for '$tail'"; diff "$expected" "$out" >&2 || true; }
  [[ -s "$SCRATCH/err" ]] && fail "standard error for '$tail': $(cat "$SCRATCH/err")"
done

# Without a slash there is no help: the run goes on to the title banner.
printf '\r' | "$TAVORIN" stray >"$SCRATCH/screen" 2>&1 || true
grep -q 'This program extracts' "$SCRATCH/screen" && fail "help printed for a tail without a slash"
expect_equal "banner after a stray word" "$(cells "$SCRATCH/screen" 2 31 17)" "TAVORIN-LEXA v3.0"
finish

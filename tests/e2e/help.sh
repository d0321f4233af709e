# A "/" anywhere in the command tail prints the help text, exactly, and nothing else; --help and
# --version print theirs.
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

# --help: the same help text, then one line for each setting; --version: the project's version.
# Both end with status 0 and draw nothing. A slash wins over either.
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$BUILD_DIR/CMakeCache.txt")
[[ -n "$version" ]] || fail "no project version in the build's cache"
for args in '--help' 'stray --help' '--version' '--version --help'; do
  set +e
  "$TAVORIN" $args </dev/null >"$SCRATCH/out" 2>"$SCRATCH/err"
  status=$?
  set -e
  expect_equal "exit status for '$args'" "$status" 0
  [[ -s "$SCRATCH/err" ]] && fail "standard error for '$args': $(cat "$SCRATCH/err")"
  grep -q '[║╔═]' "$SCRATCH/out" && fail "a screen drawn for '$args'"
  if [[ $args == *--help* ]]; then
    head -n 16 "$SCRATCH/out" | cmp -s - "$expected" || fail "help text of '$args'"
    for name in 'TAVORIN_DRIVE_<L>' TAVORIN_PRN TAVORIN_NAMES COMSPEC; do
      expect_equal "one line for $name" "$(tail -n +17 "$SCRATCH/out" | grep -c "^ $name=")" 1
    done
    tail -n +17 "$SCRATCH/out" | grep -q 'TAVORIN_CWD_<L>=\\DIR' || fail "TAVORIN_CWD_<L> not told in '$args'"
    awk 'length($0) >= 80 { exit 1 }' "$SCRATCH/out" || fail "a line of 80 characters or more in '$args'"
  else
    expect_equal "version" "$(cat "$SCRATCH/out")" "tavorin $version"
  fi
done
"$TAVORIN" --help /? </dev/null >"$SCRATCH/out"
cmp -s "$SCRATCH/out" "$expected" || fail "a slash with --help is not the plain help text"

# Without a slash there is no help: the run goes on to the title banner.
printf '\r' | "$TAVORIN" stray >"$SCRATCH/screen" 2>&1 || true
grep -q 'This program extracts' "$SCRATCH/screen" && fail "help printed for a tail without a slash"
expect_equal "banner after a stray word" "$(cells "$SCRATCH/screen" 2 31 17)" "TAVORIN-LEXA v3.0"
finish

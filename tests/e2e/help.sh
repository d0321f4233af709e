# A "/" anywhere in the command tail prints the help text, exactly, and nothing else; --help and
# --version print theirs, for tavorin and for tavorin-cmd.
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

# --help: the same help text, then the commands, one line for each setting and the exit
# statuses; --version: the project's version. Both end with status 0 and draw nothing. Only a
# first word is a command: a slash after --help is the command's.
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$BUILD_DIR/CMakeCache.txt")
[[ -n "$version" ]] || fail "no project version in the build's cache"
for args in '--help' '--help stray' '--help /?' '--version' '--version --help'; do
  set +e
  "$TAVORIN" $args </dev/null >"$SCRATCH/out" 2>"$SCRATCH/err"
  status=$?
  set -e
  expect_equal "exit status for '$args'" "$status" 0
  [[ -s "$SCRATCH/err" ]] && fail "standard error for '$args': $(cat "$SCRATCH/err")"
  grep -q '[║╔═]' "$SCRATCH/out" && fail "a screen drawn for '$args'"
  if [[ $args == --help* ]]; then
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
"$TAVORIN" /? --help </dev/null >"$SCRATCH/out"
cmp -s "$SCRATCH/out" "$expected" || fail "a slash before --help is not the plain help text"

# Written to a full or a closed output, the help and the version are an error, as for cat.
for args in '--help' '--version' 'catalog --help' '/?'; do
  status=0
  "$TAVORIN" $args </dev/null >/dev/full 2>"$SCRATCH/err" || status=$?
  [[ $status -ne 0 ]] || fail "'$args' to a full output ended with status 0"
  grep -q '^tavorin: write error: No space left on device$' "$SCRATCH/err" ||
    fail "'$args' to a full output: standard error: $(cat "$SCRATCH/err")"
  status=0
  "$TAVORIN" $args </dev/null >&- 2>/dev/null || status=$?
  [[ $status -ne 0 ]] || fail "'$args' to a closed output ended with status 0"
done

# tavorin-cmd answers --help and --version the same way; without /C it shows its usage on
# standard error and ends with status 1.
cmd="$BUILD_DIR/tavorin-cmd"
for args in '--help' '--version' '' 'DIR'; do
  set +e
  "$cmd" $args </dev/null >"$SCRATCH/out" 2>"$SCRATCH/err"
  status=$?
  set -e
  case "$args" in
    --help) expect_equal "tavorin-cmd --help: status" "$status" 0
      expect_equal "tavorin-cmd --help: usage" "$(head -n 1 "$SCRATCH/out")" "Usage: tavorin-cmd /C command"
      [[ -s "$SCRATCH/err" ]] && fail "tavorin-cmd --help: standard error: $(cat "$SCRATCH/err")" ;;
    --version) expect_equal "tavorin-cmd --version: status" "$status" 0
      expect_equal "tavorin-cmd --version" "$(cat "$SCRATCH/out")" "tavorin-cmd $version"
      [[ -s "$SCRATCH/err" ]] && fail "tavorin-cmd --version: standard error: $(cat "$SCRATCH/err")" ;;
    *) expect_equal "tavorin-cmd '$args': status" "$status" 1
      expect_equal "tavorin-cmd '$args': usage" "$(head -n 1 "$SCRATCH/err")" "Usage: tavorin-cmd /C command"
      [[ -s "$SCRATCH/out" ]] && fail "tavorin-cmd '$args': standard output: $(cat "$SCRATCH/out")" ;;
  esac
done

# Without a slash there is no help, and a word that is not a command's (--help included, after
# another word) is the interactive program's: the run goes on to the title banner.
for args in 'stray' 'stray --help'; do
  printf '\r' | "$TAVORIN" $args >"$SCRATCH/screen" 2>&1 || true
  grep -q 'This program extracts' "$SCRATCH/screen" && fail "help printed for '$args'"
  expect_equal "banner after '$args'" "$(cells "$SCRATCH/screen" 2 31 17)" "TAVORIN-LEXA v3.0"
done
finish

# Every option of tavorin catalog, every command and every setting the help lists is told in the
# README and the man page too, so that a new row of a table cannot be left out of either.
source "$(dirname "$0")/lib.bash"
readme="$(dirname "$0")/../../README.md"
page="$(dirname "$0")/../../doc/tavorin.1.in"

"$TAVORIN" catalog --help >"$SCRATCH/catalog-help"
"$TAVORIN" --help >"$SCRATCH/help"
options=$(grep -oE '^  --[a-z-]+' "$SCRATCH/catalog-help" | sed 's/^  //')
[[ -n $options ]] || fail "no options in tavorin catalog --help"
commands=$(sed -n '/^Commands:/,/^Settings/p' "$SCRATCH/help" | grep -oE '^ tavorin [a-z-]+' | sed 's/^ tavorin //')
[[ -n $commands ]] || fail "no commands in tavorin --help"
settings=$(sed -n '/^Settings/,/^Exit statuses/p' "$SCRATCH/help" | grep -oE '^ [A-Z_<>]+=' | sed 's/^ //; s/=$//')
[[ -n $settings ]] || fail "no settings in tavorin --help"

# In the man page a "-" is written "\-", and <L> is written \fIL\fR after the underscore.
man_form() { sed 's/-/\\-/g; s/<L>$//' <<<"$1"; }
for word in $options $commands $settings; do
  grep -qF -- "\`$word" "$readme" || fail "README does not tell of $word"
  grep -qF -- "$(man_form "$word")" "$page" || fail "the man page does not tell of $word"
done

# Each exit status of the help is in both.
for status in $(sed -n '/^Exit statuses/,$p' "$SCRATCH/help" | grep -oE '^ [0-9]+ ' | tr -d ' '); do
  grep -qE "^\| $status \|" "$readme" || fail "README's table has no exit status $status"
  grep -qxF ".B $status" "$page" || fail "the man page has no exit status $status"
done
finish

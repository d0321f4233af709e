# tavorin catalog writes, byte for byte, the listing the interactive program writes for the same
# folders and answers: target apart or the source itself, with and without the header, all files
# or archives only, DOS or host names, a list name of its own; and its exit status is 0.
source "$(dirname "$0")/lib.bash"
samples="$(dirname "$0")/../../samples"
export TZ=UTC

# case: target(apart|same) header(Y|N) all(Y|N) names(dos|host) list-name
cases=(
  "apart Y Y dos FILES.BBS"
  "apart N Y dos FILES.BBS"
  "apart Y N dos FILES.BBS"
  "same Y Y dos FILES.BBS"
  "same N N host files.lst"
  "apart N Y host FILES.BBS"
)
n=0
for row in "${cases[@]}"; do
  read -r where header all names list <<<"$row"
  n=$((n + 1))
  for way in dialogue command; do
    "$samples/make-collection" --copy "$SCRATCH/$n-$way-src" >/dev/null
    mkdir -p "$SCRATCH/$n-$way-out"
  done
  names_env=()
  [[ $names == host ]] && names_env=(TAVORIN_NAMES=host)

  src="$SCRATCH/$n-dialogue-src" out="$SCRATCH/$n-dialogue-out"
  if [[ $where == same ]]; then target_keys='\r'; out=$src; else target_keys='E:\\\r'; fi
  list_keys='\r'
  [[ $list != FILES.BBS ]] && list_keys="$list\\r"
  printf "D:\\\\\\r${target_keys}${list_keys}${all}${header}x" |
    env "${names_env[@]}" TAVORIN_DRIVE_D="$src" TAVORIN_DRIVE_E="$out" "$TAVORIN" \
      >"$SCRATCH/screen" 2>"$SCRATCH/err" || fail "case $row: the dialogue's run ended with $?"
  dialogue_listing="$out/${list^^}"

  src="$SCRATCH/$n-command-src" out="$SCRATCH/$n-command-out"
  options=(--list "$list")
  [[ $header == N ]] && options+=(--no-header)
  [[ $all == N ]] && options+=(--archives-only)
  [[ $names == host ]] && options+=(--names host)
  if [[ $where == same ]]; then targets=("$src"); out=$src; else targets=("$src" "$out"); fi
  status=0
  "$TAVORIN" catalog "${options[@]}" "${targets[@]}" 2>"$SCRATCH/err" || status=$?
  expect_equal "case $row: exit status" "$status" 0
  command_listing="$out/${list^^}"

  if [[ ! -f $dialogue_listing || ! -f $command_listing ]]; then
    fail "case $row: a listing is missing"
  elif ! cmp -s "$dialogue_listing" "$command_listing"; then
    fail "case $row: the listings differ"
    diff <(iconv -f CP437 -t UTF-8 "$dialogue_listing") <(iconv -f CP437 -t UTF-8 "$command_listing") | head >&2
  fi
  expect_equal "case $row: the folders hold the same names" \
    "$(ls -A "$SCRATCH/$n-command-src" "$out" | sed 's/^.*-src:$/src:/; s/^.*-out:$/out:/')" \
    "$(ls -A "$SCRATCH/$n-dialogue-src" "$([[ $where == same ]] && echo "$SCRATCH/$n-dialogue-src" || echo "$SCRATCH/$n-dialogue-out")" | sed 's/^.*-src:$/src:/; s/^.*-out:$/out:/')"
done

# Options and settings are one: --names host and TAVORIN_NAMES=host give the same listing.
"$samples/make-collection" --copy "$SCRATCH/env-src" >/dev/null
TAVORIN_NAMES=host "$TAVORIN" catalog --no-header "$SCRATCH/env-src"
cmp -s "$SCRATCH/env-src/FILES.BBS" "$SCRATCH/6-command-out/FILES.BBS" ||
  fail "TAVORIN_NAMES=host differs from --names host"

# The reasons of the command line name the drives it mapped: the source D:, the target E:.
mkdir -p "$SCRATCH/variants"
printf 'upper\r\n' >"$SCRATCH/variants/FILES.BBS"
printf 'lower\r\n' >"$SCRATCH/variants/files.bbs"
status=0
"$TAVORIN" catalog --quiet "$SCRATCH/env-src" "$SCRATCH/variants" 2>"$SCRATCH/err" || status=$?
expect_equal "case variants: exit status" "$status" 4
expect_equal "case variants: the reason" "$(cat "$SCRATCH/err")" \
  "tavorin: E:\\FILES.BBS ($SCRATCH/variants/FILES.BBS): cannot move aside: FILES.BBS and files.bbs both present"
status=0
"$TAVORIN" catalog --quiet "$SCRATCH/env-src" "$SCRATCH/no such folder" 2>"$SCRATCH/err" || status=$?
expect_equal "a missing target: exit status" "$status" 3
expect_equal "a missing target: the reason" "$(cat "$SCRATCH/err")" \
  "tavorin: $SCRATCH/no such folder: cannot catalogue: No such file or directory"

# On a terminal, standard error gets one progress line rewritten in place, cleared at the end,
# then the summary; --quiet, nothing at all.
if command -v script >/dev/null; then
  "$samples/make-collection" --copy "$SCRATCH/progress-src" >/dev/null
  script -qec "$(printf '%q ' "$TAVORIN" catalog "$SCRATCH/progress-src") </dev/null >/dev/null" \
    /dev/null </dev/null >"$SCRATCH/pty"
  grep -qa $'\r.*progress-src: [0-9]* of [0-9]* entries, [0-9]* found, [0-9]* missing, [0-9.]*s\e\\[K' "$SCRATCH/pty" ||
    fail "no progress line on a terminal: $(cat -A "$SCRATCH/pty" | head -3)"
  grep -qa $'\r\e\\[Ktavorin: 1 folder, 14 entries, ' "$SCRATCH/pty" || fail "no summary on a terminal"
  script -qec "$(printf '%q ' "$TAVORIN" catalog --quiet "$SCRATCH/progress-src") </dev/null >/dev/null" \
    /dev/null </dev/null >"$SCRATCH/pty"
  [[ -s "$SCRATCH/pty" ]] && fail "--quiet on a terminal: $(cat -A "$SCRATCH/pty")"
fi
finish

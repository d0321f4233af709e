# Whole runs ended by SIGTERM or SIGKILL at random moments: whatever the moment, the target holds
# the older listing and description (as themselves or under their backup names), a listing that
# is a prefix of the whole one ending after a whole entry, no hidden temporary file, and after
# SIGTERM no description file of the run; the source is unchanged. The seed is printed, and
# KILL_SEED repeats a series.
source "$(dirname "$0")/lib.bash"
need_archives
command -v zip >/dev/null || { echo "zip is not installed: skipped"; exit 77; }

export TZ=UTC
collection="$SCRATCH/collection"
mkdir -p "$collection"
kinds=(DEFLATE.ZIP ARJM1.ARJ NODIZ.ZIP ARJM4.ARJ STORED.ZIP ARJNODIZ.ARJ COMMENT.ZIP)
for i in $(seq -w 1 300); do
  kind=${kinds[$((10#$i % ${#kinds[@]}))]}
  cp "$archives/$kind" "$collection/K$i.${kind##*.}"
done
printf 'a plain file\r\n' >"$collection/README.TXT"
# An entry longer than the listing's 64 KiB buffer, in the middle of the run.
(cd "$SCRATCH" && for n in $(seq 1 2000); do printf 'line %04d of a description longer than the buffer\r\n' "$n"; done >FILE_ID.DIZ &&
  zip -q -X "$collection/K150BIG.ZIP" FILE_ID.DIZ && rm FILE_ID.DIZ)
touch -d '1995-03-15 10:23' "$collection"/*
older_listing=$'the listing of the run before\r'
older_description=$'a description left in the target\r'

drive="$SCRATCH/drive"
fresh() {
  rm -rf "$drive"
  mkdir -p "$drive/out"
  cp -a "$collection" "$drive/src"
  printf '%s\n' "$older_listing" >"$drive/out/FILES.BBS"
  printf '%s\n' "$older_description" >"$drive/out/file_id.diz"
}
keys="$SCRATCH/keys"
printf 'C:\\SRC\rC:\\OUT\r\ryyx' >"$keys"
start() {  # the program itself is $program, so that the signal reaches it
  (cd "$drive" && exec env TAVORIN_DRIVE_C="$drive" "$TAVORIN" <"$keys" >/dev/null 2>&1) &
  program=$!
}

# The whole listing, how long a run takes, and where its entries begin: a listing cut by a
# signal must end at one of these offsets (0: created, nothing written yet).
fresh
began=$(date +%s%N)
start
wait "$program"
took_ms=$((($(date +%s%N) - began) / 1000000))
reference="$SCRATCH/reference"
cp "$drive/out/FILES.BBS" "$reference"
boundaries=$(LC_ALL=C awk 'BEGIN { print 0 } NR > 5 && substr($0, 1, 1) != " " { print offset }
  { offset += length($0) + 1 } END { print offset }' "$reference")
# Only SIGKILL, which no handler sees, may cut an entry: the one longer than the buffer, which
# reaches the disk in parts, or any, where the kernel stops a write at a page for it.
long_entry=($(LC_ALL=C awk '/^K150BIG/ { start = offset } start && !end && offset > start && substr($0, 1, 1) != " " { end = offset }
  { offset += length($0) + 1 } END { print start, end }' "$reference"))
source_sum=$(cd "$collection" && ls -l --time-style=+%s . && cat ./* | md5sum)

seed=${KILL_SEED:-$((RANDOM * 32768 + RANDOM))}
RANDOM=$seed
runs=20
declare -A tally=()
count() { tally[$1]=$((${tally[$1]:-0} + 1)); }
for run in $(seq 1 $runs); do
  signal=$([[ $((RANDOM % 2)) -eq 0 ]] && echo TERM || echo KILL)
  delay_ms=$((RANDOM % (took_ms + 5)))
  fresh
  start
  kill_after "$delay_ms" "$signal"
  what="run $run (SIG$signal after $delay_ms ms)"
  ended=$([[ $status -gt 128 ]] && echo "ended by SIG$signal" || echo "finished before SIG$signal")
  count "$ended"

  out="$drive/out"
  hidden=$(find "$drive" -name '.*' ! -name . | head -3)
  [[ -z "$hidden" ]] || fail "$what: hidden files left: $hidden"
  [[ "$(ls "$drive")" == $'out\nsrc' ]] || fail "$what: the drive holds $(ls "$drive" | tr '\n' ' ')"
  [[ "$(cd "$drive/src" && ls -l --time-style=+%s . && cat ./* | md5sum)" == "$source_sum" ]] ||
    fail "$what: the source changed"
  if [[ -e "$out/FILES.OLD" ]]; then
    expect_equal "$what: older listing as FILES.OLD" "$(cat "$out/FILES.OLD")" "$older_listing"
    if [[ -e "$out/FILES.BBS" ]]; then
      length=$(stat -c %s "$out/FILES.BBS")
      cmp -s -n "$length" "$out/FILES.BBS" "$reference" || fail "$what: the listing is no prefix of the whole one"
      if grep -qx "$length" <<<"$boundaries"; then
        :
      elif [[ $signal == KILL && $length -gt ${long_entry[0]} && $length -lt ${long_entry[1]} ]]; then
        count "the long entry cut by SIGKILL"
      elif [[ $signal == KILL && $((length % 4096)) -eq 0 ]]; then
        count "a write stopped at a page by SIGKILL"
      else
        fail "$what: the listing ends inside an entry ($length bytes)"
      fi
      if [[ $length -eq $(stat -c %s "$reference") ]]; then count "listing whole"; else count "listing cut after an entry"; fi
    fi
  else
    expect_equal "$what: older listing in place" "$(cat "$out/FILES.BBS")" "$older_listing"
    count "killed before the backups"
  fi
  if [[ -e "$out/file_id.old" ]]; then
    expect_equal "$what: older description as file_id.old" "$(cat "$out/file_id.old")" "$older_description"
  else
    expect_equal "$what: older description in place" "$(cat "$out/file_id.diz")" "$older_description"
  fi
  made=$(find "$out" -iname file_id.diz)
  if [[ -n "$made" && -e "$out/file_id.old" ]]; then
    if [[ $signal == TERM ]]; then fail "$what: the description file was left: $made"; fi
    count "a description file left by SIGKILL"
  fi
done

echo "random kills (seed $seed): $runs runs over $((300 + 2)) entries, a whole run taking $took_ms ms"
for key in "${!tally[@]}"; do echo "  $key: ${tally[$key]}"; done | sort
finish

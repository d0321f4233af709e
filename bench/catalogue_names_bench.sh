#!/usr/bin/env bash
# The cost of DOS name lookups in a whole catalogue: a collection of COUNT archives (hard links
# of one small ZIP holding a FILE_ID.DIZ) catalogued by the real program in pipe mode, reported
# in milliseconds per entry with the peak resident memory.
#
#   bench/catalogue_names_bench.sh [-p program] [-l split|same] [-n mixed|upper|lower] COUNT...
#
# split: the listing goes to a folder of its own; same: into the collection itself.
# mixed: half the host names long (they need aliases), half lower-case 8.3 names ("a0000001.zip");
# upper / lower: every name an 8.3 name in that case.
set -euo pipefail

program=build/tavorin
layout=split
names=mixed
while getopts "p:l:n:" option; do
  case $option in
    p) program=$OPTARG ;;
    l) layout=$OPTARG ;;
    n) names=$OPTARG ;;
    *) exit 2 ;;
  esac
done
shift $((OPTIND - 1))
(($# > 0)) || { echo "usage: $0 [-p program] [-l split|same] [-n mixed|upper|lower] COUNT..." >&2; exit 2; }
command -v zip >/dev/null || { echo "zip is needed to make the sample archive" >&2; exit 2; }
program=$(realpath "$program")

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

printf 'A sample archive\r\nfor the name lookup benchmark\r\n' >"$scratch/FILE_ID.DIZ"
(cd "$scratch" && zip -q -X sample.zip FILE_ID.DIZ && rm FILE_ID.DIZ)

# One inode takes some tens of thousands of links: a fresh copy every 30,000.
make_collection() {  # folder count
  local folder=$1 count=$2 i name base=""
  mkdir -p "$folder"
  for ((i = 0; i < count; ++i)); do
    if ((i % 30000 == 0)); then base="$scratch/sample-$i.zip"; cp "$scratch/sample.zip" "$base"; fi
    case $names in
      upper) name=$(printf 'A%07d.ZIP' "$i") ;;
      lower) name=$(printf 'a%07d.zip' "$i") ;;
      mixed) if ((i % 2)); then name=$(printf 'Long archive name %07d.zip' "$i")
             else name=$(printf 'a%07d.zip' "$i"); fi ;;
      *) echo "unknown name style: $names" >&2; exit 2 ;;
    esac
    ln "$base" "$folder/$name"
  done
}

printf '%-6s %-6s %8s %10s %12s %10s\n' layout names entries seconds "ms/entry" "peak KiB"
for count in "$@"; do
  rm -rf "$scratch/src" "$scratch/tgt"
  make_collection "$scratch/src" "$count"
  if [[ $layout == same ]]; then target="$scratch/src"; else target="$scratch/tgt"; mkdir -p "$target"; fi
  sleep 0.1  # the collection's folder settles before the run
  start=$(date +%s.%N)
  printf 'D:\\\rE:\\\r\r\r\rx' |
    TAVORIN_DRIVE_D="$scratch/src" TAVORIN_DRIVE_E="$target" \
      /usr/bin/time -f '%M' -o "$scratch/rss" "$program" >/dev/null
  end=$(date +%s.%N)
  listed=$(grep -c '\.ZIP ' "$target/FILES.BBS" || true)
  ((listed == count)) || echo "warning: the listing holds $listed entries, not $count" >&2
  awk -v l="$layout" -v n="$names" -v c="$count" -v s="$start" -v e="$end" -v r="$(cat "$scratch/rss")" \
    'BEGIN { printf "%-6s %-6s %8d %10.2f %12.3f %10d\n", l, n, c, e - s, (e - s) * 1000 / c, r }'
done

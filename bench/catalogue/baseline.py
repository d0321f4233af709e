"""What the program is measured against: a shell loop that starts an extractor once per
archive, and the floor of reading every file once."""

import subprocess
import time

LOOP = r"""
set -u
cd "$1"
out=$2/descriptions.txt
dir=$2/arj
mkdir -p "$dir"
: > "$out"
for f in *; do
  case "$f" in
    *.zip) unzip -p "$f" FILE_ID.DIZ >> "$out" ;;
    *.arj) arj e -y "$f" "$dir/" FILE_ID.DIZ > /dev/null ;;
  esac
done
"""

FLOOR = r"""cd "$1" && find . -maxdepth 1 -type f -print0 | xargs -0 cat > /dev/null"""


def _timed(script, args, timeout):
    start = time.perf_counter()
    try:
        subprocess.run(["bash", "-c", script, "bench"] + [str(a) for a in args], check=True,
                       timeout=timeout)
    except subprocess.TimeoutExpired:
        return None
    return time.perf_counter() - start


def loop(source, scratch, timeout):
    """unzip -p for each ZIP, arj e for each ARJ: one process per archive, as a script does."""
    return _timed(LOOP, [source, scratch], timeout)


def floor(source):
    """One cat over every file; run twice, the first warming the page cache for every run."""
    _timed(FLOOR, [source], None)
    return _timed(FLOOR, [source], None)

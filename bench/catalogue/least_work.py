"""The program against the least work a catalogue needs (build/bench/least_work_bench), side by
side in one run over one collection, with source and target one level below the drive roots
(D:\\SRC and E:\\TGT): each timed with its page cache warm, and cold, every file of the source
evicted from the page cache (posix_fadvise POSIX_FADV_DONTNEED) just before the run."""

import os
import subprocess
import time

from . import listing

KEYS = b"D:\\SRC\rE:\\TGT\r\r\r\rx"
LISTING = "FILES.BBS"


def evict(folder):
    """Drops the cached pages of every file in FOLDER; written pages are made clean first."""
    os.sync()
    for entry in os.scandir(folder):
        if entry.is_file(follow_symlinks=False):
            fd = os.open(entry.path, os.O_RDONLY)
            try:
                os.posix_fadvise(fd, 0, 0, os.POSIX_FADV_DONTNEED)
            finally:
                os.close(fd)


def _timed(argv, env, keys, cwd):
    start = time.perf_counter()
    done = subprocess.run(argv, input=keys, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
                          env=env, cwd=cwd, check=False)
    return time.perf_counter() - start, done.returncode, done.stderr.decode(errors="replace")


def _clean(target):
    for entry in os.scandir(target):
        os.unlink(entry.path)


def measure(program, stick, workdir, lay_out, env, repeat, problems, label):
    """Lays out the collection under WORKDIR/d/src, with WORKDIR/e/tgt as the target; returns
    the fastest seconds of each kind of run: least, program, least cold, program cold."""
    source, target = workdir / "d" / "src", workdir / "e" / "tgt"
    counts = lay_out(source)
    target.mkdir(parents=True)
    env = dict(env, TAVORIN_DRIVE_D=str(workdir / "d"), TAVORIN_DRIVE_E=str(workdir / "e"))
    runs = {"least": ([str(stick), str(source), str(target)], b""), "program": ([str(program)], KEYS)}
    best = {}
    # One untimed pass of each warms the page cache and the directory entries for the warm runs.
    for cold in (None, False, True) + (False, True) * (repeat - 1):
        for who, (argv, keys) in runs.items():
            _clean(target)
            if cold:
                evict(source)
            seconds, status, errors = _timed(argv, env, keys, workdir)
            if status != 0:
                problems.append(f"{label} {who}: exit status {status} {errors.strip()[:200]}")
            if who == "program":
                got = listing.count(target / LISTING) if (target / LISTING).exists() else {}
                if got.get("entries") != counts["entries"] or got.get("missing") != counts["plain"]:
                    problems.append(f"{label} program: listing {got}, {counts} expected")
            if cold is None:
                continue
            key = who + (" cold" if cold else "")
            best[key] = min(best.get(key, float("inf")), seconds)
    _clean(target)
    return best

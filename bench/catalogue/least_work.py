"""The program against the least work a catalogue needs (build/bench/least_work_bench), side by
side in one run over one collection, with source and target one level below the drive roots
(D:\\SRC and E:\\TGT): each timed with its page cache warm, and cold, every file of the source
evicted from the page cache (posix_fadvise POSIX_FADV_DONTNEED) just before the run.

The two run in turns, each turn one run of each straight after the other (which goes first
alternates), both pinned to the same processor when one is given; what counts is the median of
each kind of run and the median of the turns' ratios, which a slow moment of the machine moves
far less than the fastest of a few runs or a ratio of two lone runs."""

import os
import resource
import statistics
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


def _timed(argv, env, keys, cwd, cpu):
    """The run's seconds from start to exit, its processor seconds (user and system), its exit
    status and what it wrote on standard error."""
    pin = (lambda: os.sched_setaffinity(0, {cpu})) if cpu is not None else None
    # The runs are this script's only children, one at a time: a run's processor time is what
    # the children's totals grew by while it ran.
    used = resource.getrusage(resource.RUSAGE_CHILDREN)
    start = time.perf_counter()
    child = subprocess.Popen(argv, stdin=subprocess.PIPE, stdout=subprocess.DEVNULL,
                             stderr=subprocess.PIPE, env=env, cwd=cwd, preexec_fn=pin)
    _, errors = child.communicate(keys)
    taken = time.perf_counter() - start
    now = resource.getrusage(resource.RUSAGE_CHILDREN)
    processor = (now.ru_utime - used.ru_utime) + (now.ru_stime - used.ru_stime)
    return taken, processor, child.returncode, errors.decode(errors="replace")


def _clean(target):
    for entry in os.scandir(target):
        os.unlink(entry.path)


def default_cpu():
    """The last processor this script may run on: the same one for both programs, and on most
    machines not the one that takes the interrupts and the first of other jobs."""
    allowed = sorted(os.sched_getaffinity(0))
    return allowed[-1] if allowed else None


def measure(program, stick, workdir, lay_out, env, turns, problems, label, cpu=None):
    """Lays out the collection under WORKDIR/d/src, with WORKDIR/e/tgt as the target; runs TURNS
    turns warm and as many cold. Returns (seconds, ratios): the median seconds of each kind of
    run (least, program, least cold, program cold), and for warm and cold the turns' ratios of
    the program's time to the least work's, sorted; "warm cpu" and "cold cpu" the same ratios of
    their processor times (user and system)."""
    source, target = workdir / "d" / "src", workdir / "e" / "tgt"
    counts = lay_out(source)
    target.mkdir(parents=True)
    env = dict(env, TAVORIN_DRIVE_D=str(workdir / "d"), TAVORIN_DRIVE_E=str(workdir / "e"))
    runs = {"least": ([str(stick), str(source), str(target)], b""), "program": ([str(program)], KEYS)}
    seconds = {}
    ratios = {"warm": [], "cold": [], "warm cpu": [], "cold cpu": []}

    def run(who, cold):
        argv, keys = runs[who]
        _clean(target)
        if cold:
            evict(source)
        taken, processor, status, errors = _timed(argv, env, keys, workdir, cpu)
        if status != 0:
            problems.append(f"{label} {who}: exit status {status} {errors.strip()[:200]}")
        if who == "program":
            got = listing.count(target / LISTING) if (target / LISTING).exists() else {}
            if got.get("entries") != counts["entries"] or got.get("missing") != counts["plain"]:
                problems.append(f"{label} program: listing {got}, {counts} expected")
        return taken, processor

    # One untimed pass of each warms the page cache and the directory entries alike for both.
    for who in runs:
        run(who, False)
    for turn in range(max(turns, 1)):
        for cold in (False, True):
            order = ("least", "program") if turn % 2 == 0 else ("program", "least")
            took = {who: run(who, cold) for who in order}
            for who, (taken, _) in took.items():
                seconds.setdefault(who + (" cold" if cold else ""), []).append(taken)
            kind = "cold" if cold else "warm"
            ratios[kind].append(took["program"][0] / took["least"][0])
            # A run too short for the clock's ticks to have counted any processor time has no
            # such ratio.
            if took["least"][1] > 0:
                ratios[kind + " cpu"].append(took["program"][1] / took["least"][1])
    _clean(target)
    return ({key: statistics.median(values) for key, values in seconds.items()},
            {kind: sorted(values) for kind, values in ratios.items()})

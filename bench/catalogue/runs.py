"""The timed runs of the program: through pipes, on a pseudo-terminal this script drives, and
in a tmux pane; each returns its wall time and the program's peak resident set size."""

import fcntl
import os
import pty
import re
import select
import shutil
import signal
import struct
import subprocess
import termios
import threading
import time

ROWS, COLUMNS = 25, 80
FIRST_PROMPT = b"Source drive and path"
LAST_PROMPT = b"PRESS V TO VIEW"
CLOSING = b"written to"
ANY_KEY = b"x"
ESCAPES = re.compile(rb"\x1b\[[0-9;?<=>]*[ -/]*[@-~]|\x1b[()*+][0-9A-Za-z]|\x1b[^\[]")


def answers(same_folder):
    """Source, target (ENTER: the same folder), list name, the two questions (ENTER is Y)."""
    return b"D:\\\r" + (b"\r" if same_folder else b"E:\\\r") + b"\r\r\r"


TIME = "/usr/bin/time"


def _timed_command(program, workdir):
    """The program under GNU time, whose report gives the program's own peak RSS: the rusage
    of a child forked from this script would carry the script's peak across the exec."""
    (workdir / "time.txt").unlink(missing_ok=True)
    return [TIME, "-v", "-o", str(workdir / "time.txt"), program]


def _peak_rss_kb(workdir):
    report = workdir / "time.txt"
    found = report.exists() and re.search(r"Maximum resident set size \(kbytes\): (\d+)",
                                          report.read_text())
    return int(found.group(1)) if found else None


class Run:
    def __init__(self):
        self.seconds = None
        self.rss_kb = None
        self.status = None
        self.timed_out = False
        self.terminal_bytes = None
        self.error = ""

    @property
    def ok(self):
        return not self.timed_out and self.status == 0 and not self.error


def _kill_after(group, timeout, run):
    """Ends the process group of the run started here (time and the program) once TIMEOUT
    seconds have gone."""
    def kill():
        run.timed_out = True
        try:
            os.killpg(group, signal.SIGKILL)
        except ProcessLookupError:
            pass
    timer = threading.Timer(timeout, kill)
    timer.start()
    return timer


class _ExecClock:
    """The moment a child is about to exec, as the child itself reads the clock (monotonic, the
    same in every process), so that neither the fork of this script nor anything before it is
    counted in the program's time."""

    def __init__(self):
        self._read, self._write = os.pipe()

    def stamp(self):
        """In the child, just before the exec."""
        os.write(self._write, repr(time.perf_counter()).encode())

    def started(self):
        """In the parent, once the child has exec'd (or ended)."""
        os.close(self._write)
        text = os.read(self._read, 64)
        os.close(self._read)
        return float(text) if text else time.perf_counter()  # it failed before the exec


def pipe(program, workdir, env, same_folder, timeout):
    """Every key from a pipe, the final screen as text into screen.txt: the scripted use. Timed
    from the exec to the program's exit."""
    run = Run()
    screen = workdir / "screen.txt"
    clock = _ExecClock()
    with open(screen, "wb") as out, open(workdir / "stderr.txt", "wb") as err:
        child = subprocess.Popen(_timed_command(program, workdir), stdin=subprocess.PIPE,
                                 stdout=out, stderr=err, cwd=workdir, env=env,
                                 start_new_session=True, preexec_fn=clock.stamp)
        timer = _kill_after(child.pid, timeout, run)
        try:
            child.stdin.write(answers(same_folder) + ANY_KEY)
            child.stdin.close()
        except BrokenPipeError:
            pass
        _, status = os.waitpid(child.pid, 0)
        run.seconds = time.perf_counter() - clock.started()
        timer.cancel()
        child.returncode = os.waitstatus_to_exitcode(status)
    run.status, run.rss_kb = child.returncode, _peak_rss_kb(workdir)
    text = screen.read_bytes()
    if not run.timed_out and CLOSING not in text:
        run.error = "no closing line on the final screen"
    stderr = (workdir / "stderr.txt").read_bytes().strip()
    if stderr:
        run.error += (" " if run.error else "") + "stderr: " + stderr[:200].decode(errors="replace")
    return run


class _Screen:
    """Looks for a text in what the program writes, with the escape sequences taken out; the
    raw tail of the previous chunk is kept so that a text split over two reads is found."""

    def __init__(self):
        self.tail = b""

    def feed(self, chunk, wanted):
        data = self.tail + chunk
        self.tail = data[-512:]
        return wanted in ESCAPES.sub(b"", data)


def terminal(program, workdir, env, same_folder, timeout):
    """The program on a pseudo-terminal of 80x25 that this function plays the user on: it
    waits for the first prompt, types the answers, waits for the last prompt, presses a key and
    checks that the closing line appears. Timed as the pipe run, from the exec to the program's
    exit, less this function's own handling of what it read up to each answer typed (the
    program waits for the answer meanwhile). Every byte the program writes is counted."""
    run = Run()
    clock = _ExecClock()
    pid, fd = pty.fork()
    if pid == 0:
        try:
            fcntl.ioctl(0, termios.TIOCSWINSZ, struct.pack("HHHH", ROWS, COLUMNS, 0, 0))
            os.chdir(workdir)
            command = _timed_command(program, workdir)
            clock.stamp()
            os.execve(command[0], command, env)
        finally:
            os._exit(127)
    start = clock.started()
    timer = _kill_after(pid, timeout, run)
    steps = [(FIRST_PROMPT, answers(same_folder)), (LAST_PROMPT, ANY_KEY), (CLOSING, None)]
    screen, count, closed, handling = _Screen(), 0, False, 0.0
    while True:
        ready, _, _ = select.select([fd], [], [], 1.0)
        if not ready:
            continue
        try:
            chunk = os.read(fd, 1 << 16)
        except OSError:  # the last holder of the terminal's other side has gone
            break
        if not chunk:
            break
        read_at = time.perf_counter()
        count += len(chunk)
        while steps and screen.feed(chunk, steps[0][0]):
            wanted, keys = steps.pop(0)
            if keys is None:
                closed = True
            else:
                os.write(fd, keys)
                handling += time.perf_counter() - read_at
            chunk = b""
    _, status = os.waitpid(pid, 0)
    ended = time.perf_counter()
    timer.cancel()
    os.close(fd)
    run.status, run.terminal_bytes = os.waitstatus_to_exitcode(status), count
    run.rss_kb = _peak_rss_kb(workdir)
    if not closed:
        if not run.timed_out:
            run.error = "the closing line never appeared"
    else:
        run.seconds = ended - start - handling
    return run


def tmux_available():
    return shutil.which("tmux") is not None


def in_tmux(program, workdir, env, same_folder, timeout, poll=0.02):
    """The same run in a detached tmux pane of 80x25: keys by send-keys, screens by
    capture-pane. The time is taken inside the pane around the program, so it includes the
    polling delay before each answer (a few hundredths of a second)."""
    run = Run()
    socket = workdir / "tmux.sock"
    conf = workdir / "tmux.conf"
    conf.write_text("set -g status off\n")
    for name in ("start", "end", "rc", "time.txt"):
        (workdir / name).unlink(missing_ok=True)
    drives = " ".join(f"{k}='{v}'" for k, v in env.items() if k.startswith("TAVORIN_"))
    inner = (f"date +%s%N > start; {TIME} -v -o time.txt '{program}'; echo $? > rc.tmp; "
             f"date +%s%N > end; mv rc.tmp rc")
    command = f"cd '{workdir}' && env TERM=xterm-256color {drives} sh -c \"{inner}\"; sleep 3600"
    tmux = ["tmux", "-S", str(socket)]

    def capture():
        return subprocess.run(tmux + ["capture-pane", "-p", "-t", "bench"], capture_output=True,
                              text=True).stdout

    def wait(test):
        while not test():
            if time.monotonic() > deadline:
                return False
            time.sleep(poll)
        return True

    deadline = time.monotonic() + timeout
    subprocess.run(tmux + ["-f", str(conf), "new-session", "-d", "-s", "bench",
                           "-x", str(COLUMNS), "-y", str(ROWS), command], check=True)
    try:
        keys = ["D:\\", "Enter"] + (["Enter"] if same_folder else ["E:\\", "Enter"]) + \
            ["Enter", "Enter", "Enter"]
        done = (wait(lambda: FIRST_PROMPT.decode() in capture()) and
                subprocess.run(tmux + ["send-keys", "-t", "bench"] + keys).returncode == 0 and
                wait(lambda: LAST_PROMPT.decode() in capture()) and
                subprocess.run(tmux + ["send-keys", "-t", "bench", "x"]).returncode == 0 and
                wait(lambda: (workdir / "rc").exists()))
        if not done:
            run.timed_out = True
            return run
        if CLOSING.decode() not in capture():
            run.error = "the closing line is not on the pane"
        run.status = int((workdir / "rc").read_text())
        ns = int((workdir / "end").read_text()) - int((workdir / "start").read_text())
        run.seconds = ns / 1e9
        run.rss_kb = _peak_rss_kb(workdir)
    finally:
        subprocess.run(tmux + ["kill-server"], stderr=subprocess.DEVNULL)
        socket.unlink(missing_ok=True)
    return run

"""Figures for tessivane-log, each beside baselines measured in the same run
on the same kind of stream: a plain C reader of the pty (bench/termios_reader:
termios VMIN 17, whole records a read), once writing the same log lines as
tessivane-log and once writing nothing, and the Python reader
(bench/wine/baseline_reader.py); with --commit, also tessivane-log as that
commit builds it. Each at the line's rate and on a quiet line. Not a test: it
prints figures and writes them into their block of docs/performance.md;
nothing fails on speed.

    python3 -m bench.logger_benchmark [--seconds S] [--rounds R] [--records N]
                                      [--commit REV] [--no-write]

Needs the native build (./scripts/test.sh or cmake --build build/native) and tmux.
About 7 minutes."""

import argparse
import contextlib
import os
import platform
import shlex
import statistics
import subprocess
import sys
import tempfile
import time

from bench import performance_page
from bench.wine import variants
from tests.support.processes import run_bounded, stop_process
from tests.support.procfs import wait_holds_tty
from tests.support.programs import DEVSIM, LOGGER, TERMIOS_READER as C_READER
from tests.support.serial_line import Simulator
from tests.support.waits import wait_until

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))

PY_READER = os.path.join(ROOT, "bench", "wine", "baseline_reader.py")
BEGIN = "<!-- logger figures: written by python3 -m bench.logger_benchmark -->"
END = "<!-- end of logger figures -->"
WARM_UP_SECONDS = 2.0
C_LOGGING = "plain C reader writing the log"
C_PLAIN = "plain C reader (termios VMIN 17)"


def readers(tty, variant=None):
    """name -> (command, on a terminal); variant: (commit, its tessivane-log)
    or None."""
    compared = {}
    if variant:
        commit, logger = variant
        compared[f"tessivane-log at {commit}, screen off"] = ([logger, "--port", tty], False)
    return {
        **compared,
        "tessivane-log, screen off": ([LOGGER, "--port", tty], False),
        "tessivane-log, screen on": ([LOGGER, "--port", tty], True),
        "tessivane-log, screen off, with --readings": ([LOGGER, "--port", tty, "--readings",
                                                        "r.csv"], False),
        # Writing nothing, as the C reader: what the log's writes cost.
        "tessivane-log, screen off, --no-log": ([LOGGER, "--port", tty, "--no-log"], False),
        C_LOGGING: ([C_READER, tty, "Tessivane.log"], False),
        C_PLAIN: ([C_READER, tty], False),
        "Python reader": ([sys.executable, PY_READER, tty], False),
    }


def process_figures(pid):
    """(processor seconds, context switches, read calls) of a process, all
    its threads. The scheduler's own count of time run is exact to the
    nanosecond, where the tick counts of /proc/PID/stat are 10 ms steps."""
    seconds = 0.0
    switches = 0
    for task in os.listdir(f"/proc/{pid}/task"):
        with open(f"/proc/{pid}/task/{task}/schedstat") as schedstat:
            seconds += int(schedstat.read().split()[0]) / 1e9
        with open(f"/proc/{pid}/task/{task}/status") as status:
            for line in status:
                if line.startswith(("voluntary_ctxt_switches", "nonvoluntary_ctxt_switches")):
                    switches += int(line.split()[1])
    with open(f"/proc/{pid}/io") as io:
        reads = next(int(line.split()[1]) for line in io if line.startswith("syscr:"))
    return seconds, switches, reads


class Reader:
    """A reader process in folder, plain or in a tmux pane of 80x24."""

    def __init__(self, command, on_terminal, folder):
        self.command, self.on_terminal, self.folder = command, on_terminal, folder
        self.socket = f"tessivane-bench-{os.getpid()}"
        self.process = None
        self.pid = None
        self.output = os.path.join(folder, "reader.out")

    def __enter__(self):
        if self.on_terminal:
            self.tmux("new-session", "-d", "-x", "80", "-y", "24", "-c", self.folder,
                      "exec " + shlex.join(self.command))
            self.pid = int(self.tmux("display", "-p", "#{pane_pid}"))
        else:
            with open(self.output, "wb") as out:
                self.process = subprocess.Popen(self.command, cwd=self.folder,
                                                stdin=subprocess.DEVNULL, stdout=out,
                                                stderr=subprocess.DEVNULL, start_new_session=True)
            self.pid = self.process.pid
        return self

    def tmux(self, *args):
        return run_bounded(["tmux", "-L", self.socket, "-f", "/dev/null", *args], 10,
                           check=True)[1]

    def stop(self):
        """SIGTERM, then waits for the end (bounded)."""
        if self.process is not None:
            stop_process(self.process)
        elif self.pid is not None:
            with contextlib.suppress(ProcessLookupError):
                os.kill(self.pid, 15)
            wait_until(lambda: not os.path.exists(f"/proc/{self.pid}/task"), 10,
                       "the reader to end")

    def __exit__(self, *exc):
        self.stop()
        if self.on_terminal:
            run_bounded(["tmux", "-L", self.socket, "kill-server"], 10)


def line_rate(name, seconds, variant):
    """Share of a core, context switches and read calls a second while the
    simulator sends at 9600 baud (about 56.5 records a second)."""
    with tempfile.TemporaryDirectory(prefix="tessivane-bench-") as folder:
        link = os.path.join(folder, "tty")
        with Simulator(DEVSIM, ["--generate", "0", "--pace", "line", "--link", link,
                                "--wait-open"]):
            return rates(name, seconds, variant, folder, link)


def quiet_line(name, seconds, variant):
    """The same figures on a pseudo-terminal that sends nothing."""
    master, slave = os.openpty()
    try:
        path = os.ttyname(slave)
        os.close(slave)
        with tempfile.TemporaryDirectory(prefix="tessivane-bench-") as folder:
            return rates(name, seconds, variant, folder, path)
    finally:
        os.close(master)


def rates(name, seconds, variant, folder, tty):
    command, on_terminal = readers(tty, variant)[name]
    with Reader(command, on_terminal, folder) as reader:
        wait_holds_tty(reader.pid, tty, 10, name)
        time.sleep(WARM_UP_SECONDS)
        before = process_figures(reader.pid)
        start = time.monotonic()
        time.sleep(seconds)
        after = process_figures(reader.pid)
        elapsed = time.monotonic() - start
    return tuple((b - a) / elapsed for a, b in zip(before, after))


def full_speed(name, records, variant):
    """Records a second at full pty speed (the simulator writes as fast as
    the reader takes the bytes), and how many the reader got."""
    with tempfile.TemporaryDirectory(prefix="tessivane-bench-") as folder:
        link, sent = os.path.join(folder, "tty"), os.path.join(folder, "sent")
        command, _ = readers(link, variant)[name]
        with Simulator(DEVSIM, ["--generate", str(records), "--seed", "1", "--pace",
                                "fast", "--link", link, "--wait-open", "--close",
                                "--sent", sent]) as device:
            with Reader(command, False, folder) as reader:
                device.wait_exit(600)
                time.sleep(1.0)  # the last bytes read, the end of the line seen
                reader.stop()
                got = received(name, folder, reader)
        with open(sent) as file:
            times = [int(line.split()[0]) for line in file]
    return (len(times) - 1) / ((times[-1] - times[0]) / 1e9), got


def received(name, folder, reader):
    """How many records the reader took."""
    if name.startswith("tessivane-log"):
        path = os.path.join(folder, "r.csv")
        if os.path.exists(path):
            with open(path, "rb") as file:
                return file.read().count(b"\r\n") - 1
        return None  # only the log: rises, not records
    with open(reader.output, "rb") as file:
        output = file.read()
    return int(output) if name.startswith("plain C") else output.count(b"\n")


def measure(seconds, records, rounds, variant):
    """The line's rate and the quiet line in rounds, every reader once a
    round, so that a busy spell of the machine falls on all of them; the
    median round counts."""
    names = readers("tty", variant)
    busy, quiet = {name: [] for name in names}, {name: [] for name in names}
    for _ in range(rounds):
        for name in names:
            busy[name].append(line_rate(name, seconds, variant))
            quiet[name].append(quiet_line(name, seconds, variant))
            (cpu, wakeups, reads), (idle_cpu, idle_wakeups, _) = busy[name][-1], quiet[name][-1]
            print(f"{name}: {cpu:.2%} of a core, {wakeups:.0f} context switches/s, {reads:.0f} "
                  f"reads/s at the line's rate; {idle_cpu:.3%}, {idle_wakeups:.1f} context "
                  "switches/s on a quiet line", flush=True)
    rows = []
    for name in names:
        cpu, wakeups, reads = (statistics.median(figure) for figure in zip(*busy[name]))
        idle_cpu, idle_wakeups, _ = (statistics.median(figure) for figure in zip(*quiet[name]))
        rate, got = (None, None)
        if not name.endswith(("screen on", "--no-log")) and name != C_LOGGING:
            rate, got = full_speed(name, records, variant)
            print(f"{name}: {rate:,.0f} records/s at full speed, {got} of {records} taken",
                  flush=True)
        rows.append((name, cpu, wakeups, reads, idle_cpu, idle_wakeups, rate, got))
    return rows


def figures_block(rows, seconds, records, rounds):
    by_name = {row[0]: row for row in rows}
    c_cpu = by_name[C_LOGGING][1]
    lines = [
        f"{seconds:.0f} s at the line's rate and {seconds:.0f} s on a quiet line, median of "
        f"{rounds} rounds; {records:,} records at full speed. The ratio is to the C reader "
        "writing the same log lines.",
        "",
        "| reader | processor at the line's rate | ÷ C reader | context switches/s | reads/s "
        "| processor, quiet line | context switches/s, quiet line "
        "| records/s at full speed | taken |",
        "|---|---|---|---|---|---|---|---|---|",
    ]
    for name, cpu, wakeups, reads, idle_cpu, idle_wakeups, rate, got in rows:
        ratio = f"{cpu / c_cpu:.2f} ×" if c_cpu > 0 else "—"
        speed = f"{rate:,.0f}" if rate else "—"
        taken = "—" if got is None else f"{got:,} of {records:,}"
        if rate and got is None:
            taken = "(log only)"
        lines.append(f"| {name} | {cpu:.3%} | {ratio} | {wakeups:.0f} | {reads:.0f} "
                     f"| {idle_cpu:.3%} | {idle_wakeups:.1f} | {speed} | {taken} |")
    lines += ["", *verdicts(by_name, c_cpu, records), "",
              f"Machine: {platform.machine()}, {os.cpu_count()} cores; Linux "
              f"{platform.release()}; Python {platform.python_version()}; commit "
              f"{performance_page.working_tree_commit()}; load average before the run {os.getloadavg()[0]:.2f}."]
    return "\n".join(lines)


def verdicts(by_name, c_cpu, records):
    """One line a goal: the figure against it, met or missed."""
    def verdict(ok):
        return "met" if ok else "**missed**"
    lines = []
    for name, most in (("tessivane-log, screen off", 1.0), ("tessivane-log, screen on", 2.0)):
        ratio = by_name[name][1] / c_cpu if c_cpu > 0 else float("inf")
        lines.append(f"- {name}: {ratio:.2f} × the processor use of the C reader writing the "
                     f"log (goal at most {most:.0f} ×): {verdict(ratio <= most)}")
    rate, got = by_name["tessivane-log, screen off, with --readings"][6:8]
    lines.append(f"- full speed: {rate:,.0f} records/s, {got:,} of {records:,} taken (goal at "
                 f"least 100,000, none lost): {verdict(rate >= 100_000 and got == records)}")
    return lines


def main():
    parser = argparse.ArgumentParser(description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--seconds", type=float, default=15.0)
    parser.add_argument("--rounds", type=int, default=3)
    parser.add_argument("--records", type=int, default=300_000)
    parser.add_argument("--commit", help="also measure tessivane-log as this commit builds it")
    parser.add_argument("--no-write", action="store_true", help="only print the figures")
    args = parser.parse_args()
    variant = None
    if args.commit:
        commit = variants.commit_of(ROOT, args.commit)
        variant = (commit, variants.build_logger(ROOT, os.path.join(ROOT, "build"), commit))
    rows = measure(args.seconds, args.records, args.rounds, variant)
    text = figures_block(rows, args.seconds, args.records, args.rounds)
    print("\n" + text)
    if not args.no_write:
        performance_page.replace_block(BEGIN, END, text)


if __name__ == "__main__":
    main()

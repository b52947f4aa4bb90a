"""Measuring tools for bench/wine/measure.py, beside the e2e harness:
perfprobe.exe (bench/wine/probe) under Wine, its clock mapped onto the host's
CLOCK_MONOTONIC, the baseline reader, processor time of any process, and
the device streams the runs play."""

import os
import random
import re
import statistics
import subprocess
import sys
import threading
import time

from tests.e2e import harness

BASELINE_READER = os.path.join(os.path.dirname(os.path.abspath(__file__)), "baseline_reader.py")
CLOCK_SAMPLES = 40
# Before the first record: the monitor settles and a probe can hook in.
RECORD_START_DELAY_MS = 3000
# 17 bytes a record (a form feed and 16) at 960 bytes a second.
LINE_RECORDS_PER_SECOND = 56.5


# The device's stream.

def record_text(channel, hundredths):
    return f"UTIL {channel:02d}  {hundredths / 100:7.2f}"


# Above the device's 100.00, so no other record of a stream is like it.
FINAL_RECORD = record_text(1, 10001)


def write_script(path, records, seed=1, channels=30):
    """A simulator script: a pause, `records` records of random walks per
    channel (channels in turn, as the device sends them), then FINAL_RECORD."""
    generator = random.Random(seed)
    levels = [generator.randint(0, 10000) for _ in range(channels)]
    lines = [f"sleep {RECORD_START_DELAY_MS}"]
    for index in range(records):
        channel = index % channels
        levels[channel] = min(10000, max(0, levels[channel] + generator.randint(-150, 150)))
        lines.append("record " + record_text(channel + 1, levels[channel]))
    lines.append("record " + FINAL_RECORD)
    with open(path, "w") as file:
        file.write("\n".join(lines) + "\n")


def read_stamped(path):
    """[(ns, hex)] of a --sent log or the baseline's output."""
    with open(path) as file:
        return [(int(ns), hex_text) for ns, hex_text in (line.split() for line in file)]


def hex_of(text):
    return text.encode("latin-1").hex()


# Processor time.

process_cpu_seconds = harness.cpu_seconds


def thread_cpu_seconds(tid):
    """User plus system time of one thread of a process whose pid it shares
    (its main thread, when tid is the pid)."""
    return process_cpu_seconds(f"{tid}/task/{tid}")


def wineserver_pid(prefix):
    """The wineserver that serves this prefix."""
    pid = harness.find_wineserver(prefix.path)
    if pid is None:
        raise harness.HarnessError(f"no wineserver for {prefix.path}")
    return pid


class CpuMeter:
    """Processor time of named processes over a stretch of wall time."""

    def __init__(self, readers):
        """readers: {name: function returning cumulative cpu seconds}."""
        self.readers = readers
        self._start = None

    def start(self):
        self._start = (time.monotonic(), {name: read() for name, read in self.readers.items()})

    def shares(self):
        """{name: processor time / wall time} since start(), and the wall time."""
        began, before = self._start
        now = time.monotonic()
        used = {name: read() - before[name] for name, read in self.readers.items()}
        return {name: seconds / (now - began) for name, seconds in used.items()}, now - began


def measure_cpu(readers, seconds):
    meter = CpuMeter(readers)
    meter.start()
    time.sleep(seconds)
    return meter.shares()[0]


# perfprobe.exe and its clock.

class _LineProcess:
    """A process whose stdout lines are collected by a thread."""

    def __init__(self, command, env):
        self.command = command
        self.env = env
        self.lines = []
        self._process = None
        self._changed = threading.Condition()

    def __enter__(self):
        self._process = subprocess.Popen(self.command, env=self.env, stdin=subprocess.PIPE,
                                         stdout=subprocess.PIPE, start_new_session=True)
        threading.Thread(target=self._collect, daemon=True).start()
        return self

    def _collect(self):
        for line in self._process.stdout:
            with self._changed:
                self.lines.append(line.decode("latin-1").rstrip("\r\n"))
                self._changed.notify_all()
        with self._changed:
            self.lines.append(None)  # end of output
            self._changed.notify_all()

    def wait_line(self, condition, timeout, what):
        """The first collected line for which condition(line) holds."""
        deadline = time.monotonic() + timeout
        checked = 0
        with self._changed:
            while True:
                for line in self.lines[checked:]:
                    if line is None:
                        raise harness.HarnessError(f"{self.command[1:3]} ended before {what}")
                    if condition(line):
                        return line
                checked = len(self.lines)
                remaining = deadline - time.monotonic()
                if remaining <= 0:
                    raise harness.HarnessError(f"timed out after {timeout} s waiting for {what}")
                self._changed.wait(remaining)

    def line_at(self, index, timeout, what):
        """The line with this index, once collected."""
        deadline = time.monotonic() + timeout
        with self._changed:
            while len(self.lines) <= index:
                remaining = deadline - time.monotonic()
                if remaining <= 0:
                    raise harness.HarnessError(f"timed out after {timeout} s waiting for {what}")
                self._changed.wait(remaining)
            if self.lines[index] is None:
                raise harness.HarnessError(f"{self.command[1:3]} ended before {what}")
            return self.lines[index]

    def __exit__(self, *exc):
        if self._process is None:
            return
        try:
            self._process.stdin.close()
            self._process.wait(5)
        except (OSError, subprocess.TimeoutExpired):
            pass
        harness.stop_process(self._process)


class ClockProbe(_LineProcess):
    """`perfprobe clock`: QueryPerformanceCounter read under Wine between two
    host clock readings."""

    def __init__(self, prefix, probe_exe):
        super().__init__(["wine", probe_exe, "clock"], prefix.env)

    def __enter__(self):
        super().__enter__()
        line = self.wait_line(lambda text: text.startswith("frequency "), 30, "the clock probe")
        self.frequency = int(line.split()[1])
        return self

    def _reading(self):
        count = len(self.lines)
        monotonic_before = time.clock_gettime_ns(time.CLOCK_MONOTONIC)
        raw_before = time.clock_gettime_ns(time.CLOCK_MONOTONIC_RAW)
        self._process.stdin.write(b"x\n")
        self._process.stdin.flush()
        answer = self.line_at(count, 5, "a clock reading")
        raw_after = time.clock_gettime_ns(time.CLOCK_MONOTONIC_RAW)
        monotonic_after = time.clock_gettime_ns(time.CLOCK_MONOTONIC)
        probe = int(answer)
        return (monotonic_after - monotonic_before,
                probe - (monotonic_before + monotonic_after) // 2,
                probe - (raw_before + raw_after) // 2)

    def offset(self):
        """(when, QPC - CLOCK_MONOTONIC, QPC - CLOCK_MONOTONIC_RAW, uncertainty),
        ns, from the reading with the shortest round trip."""
        readings = [self._reading() for _ in range(CLOCK_SAMPLES)]
        round_trip, to_monotonic, to_raw = min(readings)
        return time.monotonic_ns(), to_monotonic, to_raw, round_trip // 2


class ClockMapping:
    """Probe (QPC) nanoseconds to CLOCK_MONOTONIC, interpolated between the
    offsets measured before and after a run."""

    def __init__(self, before, after):
        self.before, self.after = before, after

    def to_monotonic(self, probe_ns):
        (t0, offset0, _, _), (t1, offset1, _, _) = self.before, self.after
        estimate = probe_ns - offset0
        weight = (estimate - t0) / (t1 - t0) if t1 != t0 else 0.0
        return estimate - (offset1 - offset0) * weight

    def drift_ppm(self):
        (t0, offset0, _, _), (t1, offset1, _, _) = self.before, self.after
        return (offset1 - offset0) / (t1 - t0) * 1e6


class WatchProbe(_LineProcess):
    """`perfprobe watch`: when the window showed, and each new text of one
    of its controls as [(ns, hex)] in probe ns, read every interval_ms."""

    def __init__(self, prefix, probe_exe, caption, control_id, interval_ms, timeout_s=60):
        super().__init__(["wine", probe_exe, "watch", caption, str(control_id), str(interval_ms),
                          str(int(timeout_s * 1000))], prefix.env)

    def __enter__(self):
        super().__enter__()
        self.wait_line(lambda line: line == "ready", 30, "the watch probe")
        return self

    def shown_ns(self, timeout):
        return int(self.wait_line(lambda line: line.endswith(" shown"), timeout,
                                  "the window").split()[0])

    def wait_text(self, hex_text, timeout):
        self.wait_line(lambda line: line.endswith(" " + hex_text), timeout, "the text")

    def changes(self):
        return [(int(ns), hex_text) for ns, hex_text in
                (line.split() for line in self.lines[:]
                 if line is not None and re.fullmatch(r"\d+ [0-9a-f]+", line))]


class HookProbe(_LineProcess):
    """`perfprobe hook`: the moments each WM_SETTEXT and WM_PAINT of one
    control returned, from inside the watched program."""

    def __init__(self, prefix, probe_exe, caption, control_id, timeout_s=60):
        super().__init__(["wine", probe_exe, "hook", caption, str(control_id),
                          str(int(timeout_s * 1000))], prefix.env)

    def __enter__(self):
        super().__enter__()
        self.wait_line(lambda line: line == "hooked", 30, "the hook probe")
        return self

    def wait_painted(self, hex_text, timeout):
        """Until the control has painted after taking this text."""
        def painted_after():
            lines = self.lines[:]
            for line in reversed(lines):
                if line and line.endswith(" text " + hex_text):
                    return False
                if line and line.endswith(" painted"):
                    return any(text and text.endswith(" text " + hex_text) for text in lines)
            return False
        harness.wait_until(painted_after, timeout, "the text painted")

    def shown(self):
        """[(text set ns, painted ns or None, hex)]: each text with the first
        paint after it."""
        shown = []
        for line in self.lines[:]:
            fields = (line or "").split()
            if len(fields) == 3 and fields[1] == "text":
                shown.append([int(fields[0]), None, fields[2]])
            elif len(fields) == 2 and fields[1] == "painted":
                for item in reversed(shown):
                    if item[1] is not None:
                        break
                    item[1] = int(fields[0])
        return [tuple(item) for item in shown]


class BaselineReader:
    """baseline_reader.py on a tty, its output to a file."""

    def __init__(self, tty, output_path):
        self.tty = tty
        self.output_path = output_path
        self._process = None
        self._output = None

    def __enter__(self):
        self._output = open(self.output_path, "w")
        self._process = subprocess.Popen([sys.executable, BASELINE_READER, self.tty],
                                         stdout=self._output, start_new_session=True)
        return self

    def cpu_seconds(self):
        return process_cpu_seconds(self._process.pid)

    def wait_port_open(self, timeout=10.0):
        """Until the reader holds the tty open (and the simulator starts its script)."""
        harness.wait_holds_tty(self._process.pid, self.tty, timeout, "the baseline")

    def wait_last(self, hex_text, timeout):
        """Until the output ends with this record."""
        wanted = f" {hex_text}\n".encode()

        def printed():
            with open(self.output_path, "rb") as file:
                file.seek(max(0, os.path.getsize(self.output_path) - len(wanted)))
                return file.read() == wanted
        harness.wait_until(printed, timeout, "the baseline's last record")

    def __exit__(self, *exc):
        if self._process is not None:
            harness.stop_process(self._process)
        if self._output is not None:
            self._output.close()


# Figures.

def percentile(values, fraction):
    """The nearest-rank percentile of a list of numbers."""
    ordered = sorted(values)
    rank = max(1, -(-len(ordered) * fraction // 1))
    return ordered[int(rank) - 1]


def match_in_order(sent, shown):
    """For each shown (ns, hex), in order, the next sent record with that
    text: [(sent ns, shown item)]."""
    pairs = []
    position = 0
    for item in shown:
        while position < len(sent) and sent[position][1] != item[-1]:
            position += 1
        if position == len(sent):
            break
        pairs.append((sent[position][0], item))
        position += 1
    return pairs


def median(values):
    return statistics.median(values)

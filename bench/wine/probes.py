"""Measuring tools for bench/wine/measure.py, beside the e2e harness: the
UI driver's clock mapped onto the host's CLOCK_MONOTONIC and its stamps of
what a control shows, the baseline reader, processor time of any process,
and the device streams the runs play."""

import os
import random
import statistics
import subprocess
import sys
import time

from tests.support.processes import stop_process
from tests.support.procfs import cpu_seconds, find_wineserver, wait_holds_tty
from tests.support.waits import HarnessError, wait_until


BASELINE_READER = os.path.join(os.path.dirname(os.path.abspath(__file__)), "baseline_reader.py")
CLOCK_SAMPLES = 40
# How often a wait asks the driver for what it stamped: each ask is work of
# the driver and of Wine's server beside the program measured.
DRIVER_POLL_SECONDS = 0.25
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
    """[(ns, text)] of a --sent log or the baseline's output, whose texts
    are in hex."""
    with open(path) as file:
        return [(int(ns), bytes.fromhex(hex_text).decode("latin-1"))
                for ns, hex_text in (line.split() for line in file)]


# Processor time.

process_cpu_seconds = cpu_seconds


def thread_cpu_seconds(tid):
    """User plus system time of one thread of a process whose pid it shares
    (its main thread, when tid is the pid)."""
    return process_cpu_seconds(f"{tid}/task/{tid}")


def wineserver_pid(prefix):
    """The wineserver that serves this prefix."""
    pid = find_wineserver(prefix.path)
    if pid is None:
        raise HarnessError(f"no wineserver for {prefix.path}")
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


# The UI driver's clock and stamps.

def clock_offset(ui):
    """(when, QPC - CLOCK_MONOTONIC, QPC - CLOCK_MONOTONIC_RAW, uncertainty),
    ns, from the driver's clock read between two host readings, the one
    with the shortest round trip of CLOCK_SAMPLES."""
    readings = []
    for _ in range(CLOCK_SAMPLES):
        monotonic_before = time.clock_gettime_ns(time.CLOCK_MONOTONIC)
        raw_before = time.clock_gettime_ns(time.CLOCK_MONOTONIC_RAW)
        probe, _ = ui.clock()
        raw_after = time.clock_gettime_ns(time.CLOCK_MONOTONIC_RAW)
        monotonic_after = time.clock_gettime_ns(time.CLOCK_MONOTONIC)
        readings.append((monotonic_after - monotonic_before,
                         probe - (monotonic_before + monotonic_after) // 2,
                         probe - (raw_before + raw_after) // 2))
    round_trip, to_monotonic, to_raw = min(readings)
    return time.monotonic_ns(), to_monotonic, to_raw, round_trip // 2


class ClockMapping:
    """Driver (QPC) nanoseconds to CLOCK_MONOTONIC, interpolated between the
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


class TextWatch:
    """Each new text of a control, read by the driver every interval_ms:
    `seen` holds [(driver ns, text)]."""

    def __init__(self, ui, window, control_id, interval_ms):
        self.ui = ui
        self.seen = []
        ui.watch(window, control_id, interval_ms)

    def wait_text(self, text, timeout):
        def shown():
            self.seen += self.ui.changes()
            return any(seen == text for _, seen in self.seen)
        wait_until(shown, timeout, f"the text {text!r}", poll=DRIVER_POLL_SECONDS)


class HookLog:
    """The moments each WM_SETTEXT and WM_PAINT of a control returned, from
    inside its program: `events` holds [(driver ns, kind, text)]."""

    def __init__(self, ui, window, control_id):
        self.ui = ui
        self.events = []
        ui.hook(window, control_id)

    def wait_painted(self, text, timeout):
        """Until the control has painted after taking this text."""
        def painted_after():
            self.events += self.ui.events()
            for _, kind, seen in reversed(self.events):
                if kind == "text" and seen == text:
                    return False
                if kind == "painted":
                    return any(k == "text" and t == text for _, k, t in self.events)
            return False
        wait_until(painted_after, timeout, "the text painted", poll=DRIVER_POLL_SECONDS)

    def shown(self):
        """[(text set ns, painted ns or None, text)]: each text with the first
        paint after it."""
        shown = []
        for ns, kind, text in self.events:
            if kind == "text":
                shown.append([ns, None, text])
            else:
                for item in reversed(shown):
                    if item[1] is not None:
                        break
                    item[1] = ns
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
        wait_holds_tty(self._process.pid, self.tty, timeout, "the baseline")

    def wait_last(self, text, timeout):
        """Until the output ends with this record."""
        wanted = f" {text.encode('latin-1').hex()}\n".encode()

        def printed():
            with open(self.output_path, "rb") as file:
                file.seek(max(0, os.path.getsize(self.output_path) - len(wanted)))
                return file.read() == wanted
        wait_until(printed, timeout, "the baseline's last record")

    def __exit__(self, *exc):
        if self._process is not None:
            stop_process(self._process)
        if self._output is not None:
            self._output.close()


# Figures.

def percentile(values, fraction):
    """The nearest-rank percentile of a list of numbers."""
    ordered = sorted(values)
    rank = max(1, -(-len(ordered) * fraction // 1))
    return ordered[int(rank) - 1]


def match_in_order(sent, shown):
    """For each shown (ns, ..., text), in order, the next sent record with
    that text: [(sent ns, shown item)]."""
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

"""The monitor's performance against the simplest reader that does its job
(scripts/baseline_reader.py), both measured in this run on the same
streams; prints the table and writes it to docs/performance.md.

Not a test: figures, with their goals. Needs the native and the Windows
build directories configured (scripts/test.sh does that); builds the
programs it measures, then takes about six minutes."""

import argparse
import contextlib
import datetime
import json
import os
import platform
import subprocess
import sys
import tempfile
import time

import perf_probe as probe
from perf_probe import harness

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), ".."))
PORT_KEY = r"Software\Tessivane\Tessivane\Tessivane"
CAPTION, IDC_INCOMING = "Tessivane", 1002
PLAIN_CAPTION = "Tessivane perf plain window"
LINE_RECORDS_PER_SECOND = 56.5
THROUGHPUT_GOAL = 100 * LINE_RECORDS_PER_SECOND
CORE_GOAL = 20e6
SETTLE_SECONDS = 2.0          # after the window or the port opened, before measuring
WATCH_POLL_MS = 10            # how often the watch probe reads the box
STARTS = 3


def arguments():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--build", default=os.path.join(ROOT, "build"),
                        help="holds native/ and win32/ (default: the repository's build/)")
    parser.add_argument("--line-records", type=int, default=2400,
                        help="records per run at the line's rate (42 s each at 2400)")
    parser.add_argument("--fast-records", type=int, default=30000,
                        help="records per full-speed run")
    parser.add_argument("--idle-seconds", type=float, default=30.0,
                        help="length of each idle measurement")
    parser.add_argument("--output", default=os.path.join(ROOT, "docs", "performance.md"))
    return parser.parse_args()


def build_measured_programs(build):
    """Brings the measured programs up to date with the sources, so that the
    figures belong to the commit the report names."""
    for config, targets in (("native", ["tessivane-devsim", "core_benchmark"]),
                            ("win32", ["tessivane", "perfprobe"])):
        directory = os.path.join(build, config)
        if not os.path.exists(os.path.join(directory, "CMakeCache.txt")):
            sys.exit(f"{directory} is not configured: run scripts/test.sh once (see README.md)")
        subprocess.run(["cmake", "--build", directory, "-j", str(os.cpu_count()), "--target",
                        *targets], check=True, stdout=subprocess.DEVNULL, timeout=1800)


class Programs:
    def __init__(self, build):
        self.simulator = os.path.join(build, "native", "tools", "devsim", "tessivane-devsim")
        self.core_benchmark = os.path.join(build, "native", "bench", "core_benchmark")
        self.monitor = os.path.join(build, "win32", "app", "Tessivane.exe")
        self.probe = os.path.join(build, "win32", "tests", "e2e", "perf", "perfprobe.exe")
        self.prefix = os.path.join(build, "perf", "wineprefix")


def say(text):
    print(f"[{time.strftime('%H:%M:%S')}] {text}", flush=True)


# The pieces of a run.

class Session:
    """The display, the prefix and the programs one measurement uses."""

    def __init__(self, programs, display, prefix, workdir):
        self.programs = programs
        self.display = display
        self.prefix = prefix
        self.workdir = workdir

    def device(self, script, pace, sent):
        return harness.Simulator(self.programs.simulator,
                                 ["--wait-open", "--wait-open-timeout", "60", "--script", script,
                                  "--pace", pace, "--sent", sent])

    def plug_in(self, device):
        self.prefix.map_com(1, device.tty)
        self.prefix.set_user_dword(PORT_KEY, "port", 0)

    def monitor(self):
        return harness.Monitor(self.prefix, self.programs.monitor, self.workdir)

    def watch(self, caption, interval_ms):
        return probe.WatchProbe(self.prefix, self.programs.probe, caption, IDC_INCOMING,
                                interval_ms)

    def clock(self):
        return probe.ClockProbe(self.prefix, self.programs.probe)

    def path(self, name):
        return os.path.join(self.workdir, name)

    def cpu_readers(self, program_cpu_seconds, ui_thread=None):
        """Processor time of a Windows program, of Wine's server, of the X
        server and, given its Linux thread id, of the program's UI thread."""
        server = probe.wineserver_pid(self.prefix)
        readers = {"program": program_cpu_seconds,
                   "wineserver": lambda: probe.process_cpu_seconds(server)}
        if ui_thread is not None:
            readers["UI thread"] = lambda: probe.thread_cpu_seconds(ui_thread)
        x_server = getattr(self.display, "_server", None)  # None: a $DISPLAY not ours
        if x_server is not None:
            readers["X server"] = lambda: probe.process_cpu_seconds(x_server.pid)
        return readers


def core_benchmark(programs):
    result = subprocess.run([programs.core_benchmark, "--benchmark_format=json",
                             "--benchmark_min_time=1"], capture_output=True, text=True,
                            check=True, timeout=300)
    rates = {entry["name"]: entry["records/s"] for entry in json.loads(result.stdout)["benchmarks"]}
    return rates["BM_Reader"], rates["BM_ScanBytesBaseline"]


def clock_check(session):
    """How the probe's QueryPerformanceCounter relates to the host's clocks."""
    with session.clock() as clock:
        before = clock.offset()
        time.sleep(5)
        after = clock.offset()
    mapping = probe.ClockMapping(before, after)
    return {"frequency": clock.frequency, "to_monotonic_ms": before[1] / 1e6,
            "to_raw_us": (before[2] / 1e3, after[2] / 1e3), "uncertainty_us": before[3] / 1e3,
            "drift_ppm": mapping.drift_ppm()}


def start_time(session, launch, caption):
    """Seconds from launching a program until its window shows."""
    with session.clock() as clock, session.watch(caption, WATCH_POLL_MS) as watch:
        offset = clock.offset()
        launched = time.monotonic_ns()
        with launch():
            shown = watch.shown_ns(60)
    return (probe.ClockMapping(offset, offset).to_monotonic(shown) - launched) / 1e9


@contextlib.contextmanager
def plain_window(session):
    """perfprobe's plain window: the least a program can do to show one."""
    process = subprocess.Popen(["wine", session.programs.probe, "window", PLAIN_CAPTION,
                                str(IDC_INCOMING)], env=session.prefix.env,
                               start_new_session=True)
    try:
        yield process
    finally:
        harness.stop_process(process)
        session.prefix.restart()


def start_times(session):
    session.prefix.set_user_dword(PORT_KEY, "port", -1)
    monitor = [start_time(session, session.monitor, CAPTION) for _ in range(STARTS)]
    plain = [start_time(session, lambda: plain_window(session), PLAIN_CAPTION)
             for _ in range(STARTS)]
    return monitor, plain


def idle_without_port(session, seconds):
    session.prefix.set_user_dword(PORT_KEY, "port", -1)
    with session.monitor() as monitor:
        with session.watch(CAPTION, WATCH_POLL_MS) as watch:
            watch.shown_ns(60)
        time.sleep(SETTLE_SECONDS)
        monitor_shares = probe.measure_cpu(session.cpu_readers(monitor.cpu_seconds), seconds)
    with plain_window(session):
        with session.watch(PLAIN_CAPTION, WATCH_POLL_MS) as watch:
            watch.shown_ns(60)
        time.sleep(SETTLE_SECONDS)
        pid = harness.wait_until(lambda: _windows_pid(session, "perfprobe.exe"), 10,
                                 "the plain window's process")
        plain_shares = probe.measure_cpu(
            session.cpu_readers(lambda: probe.process_cpu_seconds(pid)), seconds)
    return monitor_shares, plain_shares


def _windows_pid(session, exe_name):
    """The Linux pid of a Windows process of the prefix, by its exe name."""
    wanted = f"WINEPREFIX={session.prefix.path}".encode()
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open(f"/proc/{entry}/cmdline", "rb") as file:
                argv0 = file.read().split(b"\0")[0].decode(errors="replace")
            with open(f"/proc/{entry}/environ", "rb") as file:
                environ = file.read().split(b"\0")
        except OSError:
            continue
        if argv0.replace("\\", "/").split("/")[-1].lower() == exe_name and wanted in environ:
            return int(entry)
    return None


def idle_with_port(session, seconds):
    script = session.path("idle.script")
    with open(script, "w") as file:
        file.write("# the line stays quiet\n")
    with session.device(script, "line", session.path("idle.sent")) as device:
        session.plug_in(device)
        with session.monitor() as monitor:
            monitor.wait_port_open(device.tty)
            time.sleep(SETTLE_SECONDS)
            monitor_shares = probe.measure_cpu(session.cpu_readers(monitor.cpu_seconds), seconds)
    with session.device(script, "line", session.path("idle.sent")) as device:
        with probe.BaselineReader(device.tty, session.path("idle.baseline")) as baseline:
            baseline.wait_port_open()
            time.sleep(SETTLE_SECONDS)
            baseline_share = probe.measure_cpu({"baseline": baseline.cpu_seconds}, seconds)
    return monitor_shares, baseline_share["baseline"]


def line_window(records):
    """(seconds after the port opened, seconds long) to measure over: inside
    the stream, which starts RECORD_START_DELAY_MS after the port opened."""
    return probe.RECORD_START_DELAY_MS / 1000 + 0.5, records / LINE_RECORDS_PER_SECOND - 1.0


def line_rate_cpu(session, script, records):
    """The monitor's processor use at the line's rate, nothing watching it."""
    sent = session.path("line-cpu.sent")
    with session.device(script, "line", sent) as device:
        session.plug_in(device)
        with session.monitor() as monitor:
            monitor.wait_port_open(device.tty)
            wait, seconds = line_window(records)
            time.sleep(wait)
            shares = probe.measure_cpu(
                session.cpu_readers(monitor.cpu_seconds, ui_thread=monitor.pid), seconds)
            with session.watch(CAPTION, WATCH_POLL_MS) as watch:
                watch.wait_text(probe.hex_of(probe.FINAL_RECORD), 60)
    return shares


def line_rate_latency(session, script):
    """Latencies in ms from a record's last byte written until the Incoming
    Data box's WM_SETTEXT returned and until its next WM_PAINT returned, and
    the number of records sent."""
    sent_path = session.path("line-latency.sent")
    with session.device(script, "line", sent_path) as device:
        session.plug_in(device)
        with session.monitor() as monitor:
            monitor.wait_port_open(device.tty)
            with session.clock() as clock, \
                    probe.HookProbe(session.prefix, session.programs.probe, CAPTION,
                                    IDC_INCOMING) as hook:
                before = clock.offset()
                hook.wait_painted(probe.hex_of(probe.FINAL_RECORD), 600)
                after = clock.offset()
                shown = hook.shown()
    mapping = probe.ClockMapping(before, after)
    sent = probe.read_stamped(sent_path)
    pairs = probe.match_in_order(sent, shown)
    text_set = [(mapping.to_monotonic(set_ns) - sent_ns) / 1e6
                for sent_ns, (set_ns, _, _) in pairs]
    painted = [(mapping.to_monotonic(paint_ns) - sent_ns) / 1e6
               for sent_ns, (_, paint_ns, _) in pairs if paint_ns is not None]
    return text_set, painted, len(sent)


def baseline_line_rate(session, script, records):
    """The baseline's processor use and latencies on the same stream."""
    sent_path = session.path("line-baseline.sent")
    output = session.path("line-baseline.out")
    with session.device(script, "line", sent_path) as device:
        with probe.BaselineReader(device.tty, output) as baseline:
            baseline.wait_port_open()
            wait, seconds = line_window(records)
            time.sleep(wait)
            share = probe.measure_cpu({"baseline": baseline.cpu_seconds}, seconds)
            baseline.wait_last(probe.hex_of(probe.FINAL_RECORD), 60)
    sent = probe.read_stamped(sent_path)
    printed = probe.read_stamped(output)
    latencies = [(shown - sent_ns) / 1e6 for sent_ns, (shown, _) in
                 probe.match_in_order(sent, printed)]
    return share["baseline"], latencies, [h for _, h in printed] == [h for _, h in sent]


def full_speed(session, script):
    """Records a second the monitor sustains, and its processor time per record."""
    sent_path = session.path("fast.sent")
    with session.device(script, "fast", sent_path) as device:
        session.plug_in(device)
        with session.monitor() as monitor:
            with session.clock() as clock, session.watch(CAPTION, WATCH_POLL_MS) as watch:
                monitor.wait_port_open(device.tty)
                meter = probe.CpuMeter(
                    session.cpu_readers(monitor.cpu_seconds, ui_thread=monitor.pid))
                meter.start()
                before = clock.offset()
                watch.wait_text(probe.hex_of(probe.FINAL_RECORD), 3600)
                shares, seconds = meter.shares()
                after = clock.offset()
                last_shown = watch.changes()[-1]
    sent = probe.read_stamped(sent_path)
    mapping = probe.ClockMapping(before, after)
    elapsed = (mapping.to_monotonic(last_shown[0]) - sent[0][0]) / 1e9
    per_record = {name: share * seconds / len(sent) for name, share in shares.items()}
    return {"rate": (len(sent) - 1) / elapsed, "complete": last_shown[1] == sent[-1][1],
            "records": len(sent), "cpu_per_record": per_record}


def baseline_full_speed(session, script):
    sent_path = session.path("fast-baseline.sent")
    output = session.path("fast-baseline.out")
    with session.device(script, "fast", sent_path) as device:
        with probe.BaselineReader(device.tty, output) as baseline:
            baseline.wait_port_open()
            start = baseline.cpu_seconds()
            baseline.wait_last(probe.hex_of(probe.FINAL_RECORD), 600)
            used = baseline.cpu_seconds() - start
    sent = probe.read_stamped(sent_path)
    printed = probe.read_stamped(output)
    elapsed = (printed[-1][0] - sent[0][0]) / 1e9
    return {"rate": (len(sent) - 1) / elapsed,
            "complete": [h for _, h in printed] == [h for _, h in sent],
            "records": len(sent), "cpu_per_record": used / len(sent)}


# The report.

def percent(share):
    return f"{share * 100:.3f} %"


def ratio(value, baseline):
    if baseline == 0:
        return "— (baseline 0)"
    return f"{value / baseline:.3g} ×"


def verdict(ok):
    return "met" if ok else "**missed**"


def machine():
    with open("/proc/cpuinfo") as file:
        model = next((line.split(":", 1)[1].strip() for line in file
                      if line.startswith("model name")), platform.processor())
    wine = subprocess.run(["wine", "--version"], capture_output=True, text=True).stdout.strip()
    commit = subprocess.run(["git", "-C", ROOT, "rev-parse", "--short", "HEAD"],
                            capture_output=True, text=True).stdout.strip()
    dirty = subprocess.run(["git", "-C", ROOT, "status", "--porcelain", "--untracked-files=no"],
                           capture_output=True, text=True).stdout.strip()
    return {"cpu": f"{model}, {os.cpu_count()} cores", "kernel": platform.release(),
            "wine": wine, "python": platform.python_version(),
            "commit": commit + (" with uncommitted changes" if dirty else "")}


def table(r):
    def cpu_row(name, shares, baseline, goal, note=""):
        return (f"| {name} | {percent(shares['program'])} | {percent(shares['wineserver'])} | "
                f"{percent(shares['X server']) if 'X server' in shares else 'n/a'} | "
                f"{percent(baseline)}{note} | {ratio(shares['program'], baseline)} | "
                f"≤ {goal} % | {verdict(shares['program'] * 100 <= goal)} |")

    fast, base_fast = r["fast"], r["baseline_fast"]
    painted, text_set, base_lat = r["latency_painted"], r["latency_set"], r["baseline_latency"]
    all_painted = len(painted) == r["latency_sent"]
    mon_start, plain_start = probe.median(r["starts"][0]), probe.median(r["starts"][1])
    plain = r["idle_no_port"][1]

    def quantiles(values, digits=2):
        return " / ".join(f"{probe.percentile(values, q):.{digits}f}" for q in (0.5, 0.99)) + \
            f" / {max(values):.{digits}f}"

    lines = [
        "| figure | Tessivane | wineserver | X server | baseline | Tessivane ÷ baseline | goal | |",
        "|---|---|---|---|---|---|---|---|",
        f"| records/s sustained, nothing lost (`--pace fast`, {fast['records']:,} records) | "
        f"{fast['rate']:,.0f}{'' if fast['complete'] else ' (last record not shown!)'} | — | — | "
        f"{base_fast['rate']:,.0f}{'' if base_fast['complete'] else ' (records lost!)'} | "
        f"{ratio(fast['rate'], base_fast['rate'])} | ≥ {THROUGHPUT_GOAL:,.0f} | "
        f"{verdict(fast['complete'] and fast['rate'] >= THROUGHPUT_GOAL)} |",
        cpu_row(f"processor use at the line's rate (`--pace line`, {r['line_records']:,} records)",
                r["line_cpu"], r["baseline_line_cpu"], 1),
        cpu_row("processor use, port open, no data", r["idle_port"][0], r["idle_port"][1], 0.1),
        cpu_row("processor use, no port (stored port -1)", r["idle_no_port"][0],
                plain["program"], 0.1,
                f" (plain window; its wineserver {percent(plain['wineserver'])})"),
        f"| latency, last byte written → box painted, p50 | "
        f"{probe.percentile(painted, 0.5):.2f} ms | — | — | "
        f"{probe.percentile(base_lat, 0.5):.3f} ms | "
        f"{ratio(probe.percentile(painted, 0.5), probe.percentile(base_lat, 0.5))} | reported | |",
        f"| latency, p99 ({len(painted):,} of {r['latency_sent']:,} records) | "
        f"{probe.percentile(painted, 0.99):.2f} ms | — | — | "
        f"{probe.percentile(base_lat, 0.99):.3f} ms | "
        f"{ratio(probe.percentile(painted, 0.99), probe.percentile(base_lat, 0.99))} | ≤ 5 ms | "
        f"{verdict(probe.percentile(painted, 0.99) <= 5 and all_painted)} |",
        f"| start → window shown (median of {STARTS}) | {mon_start:.2f} s | — | — | "
        f"{plain_start:.2f} s (plain window) | {ratio(mon_start, plain_start)} | reported | |",
        f"| core alone (`core_benchmark`, BM_Reader) | {r['core'][0] / 1e6:.1f} M records/s | — | — "
        f"| {r['core'][1] / 1e6:.0f} M records/s (byte scan) | {ratio(*r['core'])} | ≥ 20 M | "
        f"{verdict(r['core'][0] >= CORE_GOAL)} |",
    ]
    per_record = fast["cpu_per_record"]
    details = {
        "latency to the box's WM_SETTEXT returned (ms) p50 / p99 / max": quantiles(text_set),
        "latency to its WM_PAINT returned (ms) p50 / p99 / max": quantiles(painted),
        "baseline latency (ms) p50 / p99 / max": quantiles(base_lat, 3),
        "processor time per record at full speed (µs): monitor (its UI thread) / wineserver / "
        "X server / baseline":
            f"{per_record['program'] * 1e6:.0f} ({per_record['UI thread'] * 1e6:.0f}) / "
            f"{per_record['wineserver'] * 1e6:.0f} / "
            + (f"{per_record['X server'] * 1e6:.0f}" if "X server" in per_record else "n/a")
            + f" / {base_fast['cpu_per_record'] * 1e6:.1f}",
        "processor use at the line's rate: the monitor's UI thread / its other threads":
            f"{percent(r['line_cpu']['UI thread'])} / "
            f"{percent(r['line_cpu']['program'] - r['line_cpu']['UI thread'])}",
        "starts (s), monitor; plain window": ", ".join(f"{s:.2f}" for s in r["starts"][0])
            + "; " + ", ".join(f"{s:.2f}" for s in r["starts"][1]),
        "baseline printed every record of the line-rate stream": str(r["baseline_line_complete"]),
    }
    return "\n".join(lines), details


DOC = """# Performance

Measured by `scripts/performance.py` (not a test). Every figure stands beside
a baseline measured in the same run on the same stream: `scripts/baseline_reader.py`,
the simplest reader that does the monitor's job (python3, reads the same pty,
frames records by the same rule, prints each one).

{table}

## Where the goals are missed, and why

The core alone is more than fast enough; the misses are what Wine charges for the
program's window and serial paths, as the program is built.

- **Throughput.** Every record sets two boxes (Incoming Data and the channel's box)
  with `SetWindowText` from the reader thread, and each call waits until the UI thread
  has applied the text, so the program runs at the speed of the UI thread's work per
  record. Under Wine that is about 0.9 ms: a Wine edit control takes about 350 µs to
  take a new text even from its own thread (about 2,900 a second; a STATIC control
  about four times less), and an empty cross-thread `SendMessage` about 140 µs (about
  7,000 a second), through Wine's server (some 47 server requests a record, traced
  with `wineserver -d2`). A bare Win32 program under Wine that sets two edit boxes a
  record is capped at about 900 records a second in the same way. What stands in the
  way of 5,650 is the design itself: every text is handed over and waited for. A
  prototype in which the reader leaves the latest texts for the UI thread and posts
  one message while none is pending (so that the boxes show the latest record, not
  every one, under load) sustained about 120,000 records a second; it would drop
  "every record is handed to its box and waited for", so it is not built.
- **Processor use at the line's rate.** The same per-record cost, about 113 box
  updates a second, is most of it (the UI thread about 7 %); the reader's share (about
  3 %) is Wine's serial read, which wakes for every byte as bytes trickle in at one a
  millisecond (the Python baseline pays the same wakeups: about 3 %). On Windows the
  serial driver completes a read without such wakeups and an edit control takes a
  text in microseconds, so the goal is expected to hold there; it was not measured.
- **Latency** is met (p99 about 3 ms), but with little margin on a busy machine.

## How it was measured

- Machine: {cpu}; Linux {kernel}; {wine}; Python {python}; commit {commit}.
  Load average before / after the run: {load_before} / {load_after}. Other work may
  share the machine: the tails (latency p99 and max) move most from run to run.
- Date: {date}. The run took {minutes:.1f} minutes.
- Command: `{command}`, once both build directories are configured (`scripts/test.sh`
  does that); the script first builds the programs it measures (`tessivane-devsim`,
  `core_benchmark`, `Tessivane.exe`, `perfprobe.exe`). It keeps its Wine prefix in
  `build/perf/wineprefix`. Options: `--line-records`, `--fast-records`, `--idle-seconds`
  (shorter runs for a quick look), `--build`, `--output`.
- The device is `tessivane-devsim --wait-open --script FILE --pace line|fast --sent FILE`
  on its own pty, mapped to COM1. The script holds a {delay:.0f} s pause, N records of
  per-channel random walks (channels 1..30 in turn, no stray bytes: 17 bytes a
  record, 56.5 records/s on the line) and a last record `{final}` whose value
  no other record has, so that seeing it means everything before it was read.
- **Processor use**: user plus system time from `/proc/<pid>/stat` (all threads),
  over {idle:.0f} s idle, or over the stream at the line's rate (`Monitor.cpu_seconds()`
  for the monitor's Windows process). Clock-tick resolution: 0.01 s, that is
  {tick:.3f} % over an idle measurement. Wine's server (`wineserver`) is a separate
  process that carries every cross-thread `SetWindowText`, every window-manager call
  and the serial time-outs: it is **not** included in the monitor's figure and is
  shown in its own column, as is the X server (Xvfb) that draws the boxes. The goals
  are judged on the monitor process alone. For "no port" the baseline is
  perfprobe's plain window (a Win32 window and an edit box doing nothing), as the
  python reader has nothing to do without a port. Idle figures are measured with
  nothing watching the monitor; the line-rate figure too (its end is checked after).
- **Throughput**: the pty pushes back (the simulator blocks when it is full), so
  records/s = (records sent − 1) / (time the last record was shown − time the first
  was written), the times from the simulator's `--sent` log (CLOCK_MONOTONIC after
  the last byte) and from when the box showed the last record. Nothing lost: the
  monitor showed the last record sent (checked); the baseline printed every record
  sent, in order (checked).
- **Latency**: at the line's rate ({line_records} records, so the queue is empty),
  from the `--sent` time of a record's last byte until the Incoming Data box (id 1002)
  has painted it. `tests/e2e/perf/perfprobe.exe hook` runs under Wine in the same
  prefix and hooks `perfprobe_hook.dll` into the monitor's UI thread
  (`SetWindowsHookEx(WH_CALLWNDPROCRET)` with the DLL, which Windows and Wine load into
  the hooked thread's process); the DLL subclasses the box and stamps, with
  `QueryPerformanceCounter`, the return of each `WM_SETTEXT` (the box holds the text)
  and of the next `WM_PAINT` (the box has drawn it), into shared memory that the probe
  prints. The goal is judged on the paint; both are in the details. (A WinEvent hook
  would need no DLL, but Wine 8 raises no `EVENT_OBJECT_NAMECHANGE`/`VALUECHANGE` for
  an edit control's text, checked: only `EVENT_OBJECT_CREATE` arrives; reading the box
  with `WM_GETTEXT` every ms only brackets the moment within about a millisecond.)
  The baseline's latency is from the same `--sent` time to its own CLOCK_MONOTONIC
  stamp once it has framed the record, just before printing it.
- **Clocks**: under Wine `QueryPerformanceCounter` runs at {frequency} Hz and follows
  the host's **CLOCK_MONOTONIC_RAW** (offset to it {raw_offset}, that is half the
  round trip of the reading), not CLOCK_MONOTONIC: here it was {to_monotonic:.3f} ms
  off CLOCK_MONOTONIC, and the two drift apart by {drift:.2f} ppm (NTP slewing; over
  5 s). So `perfprobe clock` is read between two CLOCK_MONOTONIC readings (the
  tightest of 40, ±{uncertainty:.0f} µs) before and after every run, and probe times
  are mapped onto CLOCK_MONOTONIC by interpolating between the two offsets.
- **Start**: from `wine Tessivane.exe` (stored port -1) until a visible top-level
  window "Tessivane" holds control 1002 (perfprobe polls `EnumWindows` every ms),
  against the same for perfprobe's plain window.
- **Core**: `build/native/bench/core_benchmark --benchmark_min_time=1`, BM_Reader
  (framing, parsing, channel table over a seeded stream, displays that do nothing)
  against BM_ScanBytesBaseline (touching every byte of the same stream).

## Details

{details}
"""


def write_doc(path, table_text, details, clock, info, meta):
    detail_lines = "\n".join(f"- {name}: {value}" for name, value in details.items())
    text = DOC.format(
        table=table_text, details=detail_lines, final=probe.FINAL_RECORD,
        frequency=f"{clock['frequency']:,}", to_monotonic=clock["to_monotonic_ms"],
        raw_offset=" and ".join(f"{value:.0f} µs" for value in clock["to_raw_us"]),
        drift=clock["drift_ppm"], uncertainty=clock["uncertainty_us"],
        tick=0.01 / meta["idle"] * 100, delay=probe.RECORD_START_DELAY_MS / 1000, **info,
        **meta)
    with open(path, "w") as file:
        file.write(text)


def run(args, programs):
    results = {"line_records": args.line_records}
    say("core benchmark")
    results["core"] = core_benchmark(programs)
    os.makedirs(os.path.dirname(programs.prefix), exist_ok=True)
    with harness.VirtualDisplay() as display, \
            harness.WinePrefix(programs.prefix, display.name) as prefix, \
            tempfile.TemporaryDirectory(prefix="tessivane-perf-") as workdir:
        session = Session(programs, display, prefix, workdir)
        line_script = session.path("line.script")
        fast_script = session.path("fast.script")
        probe.write_script(line_script, args.line_records)
        probe.write_script(fast_script, args.fast_records)
        say("clocks")
        clock = clock_check(session)
        say("start times")
        results["starts"] = start_times(session)
        say(f"idle, no port ({args.idle_seconds:.0f} s each)")
        results["idle_no_port"] = idle_without_port(session, args.idle_seconds)
        say(f"idle, port open ({args.idle_seconds:.0f} s each)")
        results["idle_port"] = idle_with_port(session, args.idle_seconds)
        say(f"line rate, processor use ({args.line_records} records)")
        results["line_cpu"] = line_rate_cpu(session, line_script, args.line_records)
        say("line rate, latency")
        (results["latency_set"], results["latency_painted"],
         results["latency_sent"]) = line_rate_latency(session, line_script)
        say("line rate, baseline")
        (results["baseline_line_cpu"], results["baseline_latency"],
         results["baseline_line_complete"]) = baseline_line_rate(session, line_script,
                                                                 args.line_records)
        say(f"full speed ({args.fast_records} records)")
        results["fast"] = full_speed(session, fast_script)
        results["baseline_fast"] = baseline_full_speed(session, fast_script)
    return results, clock


def main():
    args = arguments()
    say("building the measured programs")
    build_measured_programs(os.path.abspath(args.build))
    programs = Programs(os.path.abspath(args.build))
    began = time.monotonic()
    load_before = " ".join(open("/proc/loadavg").read().split()[:3])
    date = datetime.datetime.now(datetime.timezone.utc).strftime("%Y-%m-%d %H:%M UTC")
    results, clock = run(args, programs)
    table_text, details = table(results)
    meta = {"date": date, "minutes": (time.monotonic() - began) / 60,
            "load_before": load_before,
            "load_after": " ".join(open("/proc/loadavg").read().split()[:3]),
            "command": " ".join(["python3 scripts/performance.py", *sys.argv[1:]]),
            "idle": args.idle_seconds, "line_records": args.line_records}
    write_doc(args.output, table_text, details, clock, machine(), meta)
    print(table_text)
    for name, value in details.items():
        print(f"  {name}: {value}")
    print(f"written to {args.output}")


if __name__ == "__main__":
    main()

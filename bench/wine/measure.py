"""Measures the monitor under Wine beside the floor of its design (the bare
Win32 program in bench/wine/floor) and beside the simplest reader that does
its job (bench/wine/baseline_reader.py), all in this run on the same
streams, and writes the figures as JSON for bench/wine/report.py.

    python3 -m bench.wine.measure [--commit REVISION ...] [--rounds R] ...

The figures at the line's rate and at full speed are taken in interleaved
rounds: each measurement of a round takes every program in turn (the
monitors, then the floor), so that a busy spell of the machine falls on
all of them, and each program is judged against the floor of its own
round. Idle and start figures are taken once, after the rounds.

Not a test. Needs the native and the Windows build directories configured
(scripts/test.sh does that); builds the programs it measures (the monitor
of each --commit too), then takes about two minutes per program and round
and four more per program."""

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

from bench import performance_page
from bench.wine import probes, variants
from tests.support.processes import stop_process
from tests.support.procfs import find_windows_process
from tests.support.serial_line import Simulator
from tests.support.waits import wait_until
from tests.support.wine import IDC_INCOMING, PORT_KEY, Monitor, UiDriver, VirtualDisplay, WinePrefix

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
MONITOR_CAPTION, FLOOR_CAPTION = "Tessivane", "Tessivane floor"
WORKING_TREE = "working tree"
PLAIN_CAPTION = "Tessivane plain window"
SETTLE_SECONDS = 2.0          # after the window or the port opened, before measuring
WATCH_POLL_MS = 10            # how often the watch probe reads the box
STARTS = 3
MIN_ROUNDS = 3


def arguments():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--build", default=os.path.join(ROOT, "build"),
                        help="holds native/ and win32/ (default: the repository's build/)")
    parser.add_argument("--commit", action="append", metavar="REVISION", default=[],
                        help="also measure the monitor as this commit builds it (built once "
                             "under BUILD/variants), before the working tree's")
    parser.add_argument("--rounds", type=int, default=MIN_ROUNDS,
                        help=f"interleaved rounds, at least {MIN_ROUNDS} (default {MIN_ROUNDS})")
    parser.add_argument("--line-records", type=int, default=2400,
                        help="records per run at the line's rate (42 s each at 2400)")
    parser.add_argument("--fast-records", type=int, default=30000,
                        help="records per full-speed run")
    parser.add_argument("--idle-seconds", type=float, default=30.0,
                        help="length of each idle measurement")
    parser.add_argument("--output", default=None,
                        help="the figures' JSON (default: BUILD/perf/figures.json)")
    args = parser.parse_args()
    if args.rounds < MIN_ROUNDS:
        parser.error(f"--rounds: at least {MIN_ROUNDS}, for a median and a spread")
    return args


def build_measured_programs(build):
    """Brings the measured programs up to date with the sources, so that the
    figures belong to the commit they name."""
    for config, targets in (("native", ["tessivane-devsim", "core_benchmark"]),
                            ("win32", ["tessivane", "uidriver", "floor", "plain_window"])):
        directory = os.path.join(build, config)
        if not os.path.exists(os.path.join(directory, "CMakeCache.txt")):
            sys.exit(f"{directory} is not configured: run scripts/test.sh once (see README.md)")
        subprocess.run(["cmake", "--build", directory, "-j", "6", "--target", *targets],
                       check=True, stdout=subprocess.DEVNULL, timeout=1800)


class Programs:
    def __init__(self, build):
        self.simulator = os.path.join(build, "native", "tools", "devsim", "tessivane-devsim")
        self.core_benchmark = os.path.join(build, "native", "bench", "core_benchmark")
        self.monitor = os.path.join(build, "win32", "monitor", "Tessivane.exe")
        self.floor = os.path.join(build, "win32", "bench", "wine", "floor", "floor.exe")
        self.plain_window = os.path.join(build, "win32", "bench", "wine", "floor",
                                         "plain_window.exe")
        self.uidriver = os.path.join(build, "win32", "tests", "e2e", "uidriver", "uidriver.exe")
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
        return Simulator(self.programs.simulator,
                         ["--wait-open", "--wait-open-timeout", "60", "--script", script,
                          "--pace", pace, "--sent", sent])

    def plug_in(self, device):
        self.prefix.map_com(1, device.tty)
        self.prefix.set_user_dword(PORT_KEY, "port", 0)

    def start(self, exe):
        return Monitor(self.prefix, exe, self.workdir)

    def driver(self):
        return UiDriver(self.prefix, self.programs.uidriver)

    def wait_shown(self, caption):
        with self.driver() as ui:
            ui.find(caption, IDC_INCOMING, timeout=60)

    def path(self, name):
        return os.path.join(self.workdir, name)

    def cpu_readers(self, program_cpu_seconds, ui_thread=None):
        """Processor time of a Windows program, of Wine's server, of the X
        server and, given its Linux thread id, of the program's UI thread."""
        server = probes.wineserver_pid(self.prefix)
        readers = {"program": program_cpu_seconds,
                   "wineserver": lambda: probes.process_cpu_seconds(server)}
        if ui_thread is not None:
            readers["UI thread"] = lambda: probes.thread_cpu_seconds(ui_thread)
        x_server = getattr(self.display, "_server", None)  # None: a $DISPLAY not ours
        if x_server is not None:
            readers["X server"] = lambda: probes.process_cpu_seconds(x_server.pid)
        return readers


def core_benchmark(programs):
    result = subprocess.run([programs.core_benchmark, "--benchmark_format=json",
                             "--benchmark_min_time=1"], capture_output=True, text=True,
                            check=True, timeout=300)
    rates = {entry["name"]: entry["records/s"] for entry in json.loads(result.stdout)["benchmarks"]}
    return {"reader": rates["BM_Reader"], "byte_scan": rates["BM_ScanBytesBaseline"]}


def clock_check(session):
    """How the driver's QueryPerformanceCounter relates to the host's clocks."""
    with session.driver() as ui:
        before = probes.clock_offset(ui)
        time.sleep(5)
        after = probes.clock_offset(ui)
        frequency = ui.clock()[1]
    mapping = probes.ClockMapping(before, after)
    return {"frequency": frequency, "to_monotonic_ms": before[1] / 1e6,
            "to_raw_us": (before[2] / 1e3, after[2] / 1e3), "uncertainty_us": before[3] / 1e3,
            "drift_ppm": mapping.drift_ppm()}


def start_time(session, launch, caption):
    """Seconds from launching a program until its window shows."""
    with session.driver() as ui:
        offset = probes.clock_offset(ui)
        ui.begin_shown(caption, IDC_INCOMING)
        launched = time.monotonic_ns()
        with launch():
            _, shown = ui.end_shown()
    return (probes.ClockMapping(offset, offset).to_monotonic(shown) - launched) / 1e9


@contextlib.contextmanager
def plain_window(session):
    """The least a program can do to show a window."""
    process = subprocess.Popen(["wine", session.programs.plain_window], env=session.prefix.env,
                               start_new_session=True)
    try:
        yield process
    finally:
        stop_process(process)
        session.prefix.restart()


def start_times(session, exe):
    session.prefix.set_user_dword(PORT_KEY, "port", -1)
    return [start_time(session, lambda: session.start(exe), MONITOR_CAPTION)
            for _ in range(STARTS)]


def idle_without_port(session, exe, seconds):
    session.prefix.set_user_dword(PORT_KEY, "port", -1)
    with session.start(exe) as monitor:
        session.wait_shown(MONITOR_CAPTION)
        time.sleep(SETTLE_SECONDS)
        return probes.measure_cpu(session.cpu_readers(monitor.cpu_seconds), seconds)


def plain_window_figures(session, seconds):
    """The plain window's start times and its processor use while idle."""
    starts = [start_time(session, lambda: plain_window(session), PLAIN_CAPTION)
              for _ in range(STARTS)]
    with plain_window(session):
        session.wait_shown(PLAIN_CAPTION)
        time.sleep(SETTLE_SECONDS)
        pid = wait_until(
            lambda: find_windows_process(session.prefix.path, "plain_window.exe"), 10,
            "the plain window's process")
        idle = probes.measure_cpu(
            session.cpu_readers(lambda: probes.process_cpu_seconds(pid)), seconds)
    return {"starts": starts, "idle": idle}


def idle_script(session):
    script = session.path("idle.script")
    with open(script, "w") as file:
        file.write("# the line stays quiet\n")
    return script


def idle_with_port(session, exe, seconds):
    with session.device(idle_script(session), "line", session.path("idle.sent")) as device:
        session.plug_in(device)
        with session.start(exe) as program:
            program.wait_port_open(device.tty)
            time.sleep(SETTLE_SECONDS)
            return probes.measure_cpu(session.cpu_readers(program.cpu_seconds), seconds)


def line_window(records):
    """(seconds after the port opened, seconds long) to measure over: inside
    the stream, which starts RECORD_START_DELAY_MS after the port opened."""
    return probes.RECORD_START_DELAY_MS / 1000 + 0.5, records / probes.LINE_RECORDS_PER_SECOND - 1.0


def line_rate_cpu(session, exe, caption, script, records):
    """A program's processor use at the line's rate, nothing watching it."""
    with session.device(script, "line", session.path("line-cpu.sent")) as device:
        session.plug_in(device)
        with session.start(exe) as program:
            program.wait_port_open(device.tty)
            wait, seconds = line_window(records)
            time.sleep(wait)
            shares = probes.measure_cpu(
                session.cpu_readers(program.cpu_seconds, ui_thread=program.pid), seconds)
            with session.driver() as ui:
                window = ui.find(caption, IDC_INCOMING)
                wait_until(
                    lambda: ui.text(window, IDC_INCOMING) == probes.FINAL_RECORD, 60,
                    "the last record")
    return shares


def line_rate_latency(session, exe, caption, script):
    """Latencies in ms from a record's last byte written until the Incoming
    Data box's WM_SETTEXT returned and until its next WM_PAINT returned, and
    the number of records sent."""
    sent_path = session.path("line-latency.sent")
    with session.device(script, "line", sent_path) as device:
        session.plug_in(device)
        with session.start(exe) as program:
            program.wait_port_open(device.tty)
            with session.driver() as ui:
                hook = probes.HookLog(ui, ui.find(caption, IDC_INCOMING), IDC_INCOMING)
                before = probes.clock_offset(ui)
                hook.wait_painted(probes.FINAL_RECORD, 600)
                after = probes.clock_offset(ui)
                shown = hook.shown()
    mapping = probes.ClockMapping(before, after)
    sent = probes.read_stamped(sent_path)
    pairs = probes.match_in_order(sent, shown)
    text_set = [(mapping.to_monotonic(set_ns) - sent_ns) / 1e6
                for sent_ns, (set_ns, _, _) in pairs]
    painted = [(mapping.to_monotonic(paint_ns) - sent_ns) / 1e6
               for sent_ns, (_, paint_ns, _) in pairs if paint_ns is not None]
    return {"set_ms": text_set, "painted_ms": painted, "sent": len(sent)}


def full_speed(session, exe, caption, script):
    """Records a second a program sustains, and its processor time per record."""
    sent_path = session.path("fast.sent")
    with session.device(script, "fast", sent_path) as device:
        session.plug_in(device)
        with session.start(exe) as program:
            with session.driver() as ui:
                watch = probes.TextWatch(ui, ui.find(caption, IDC_INCOMING, timeout=60),
                                         IDC_INCOMING, WATCH_POLL_MS)
                program.wait_port_open(device.tty)
                meter = probes.CpuMeter(
                    session.cpu_readers(program.cpu_seconds, ui_thread=program.pid))
                meter.start()
                before = probes.clock_offset(ui)
                watch.wait_text(probes.FINAL_RECORD, 3600)
                shares, seconds = meter.shares()
                after = probes.clock_offset(ui)
                last_shown = watch.seen[-1]
    sent = probes.read_stamped(sent_path)
    mapping = probes.ClockMapping(before, after)
    elapsed = (mapping.to_monotonic(last_shown[0]) - sent[0][0]) / 1e9
    per_record = {name: share * seconds / len(sent) for name, share in shares.items()}
    return {"rate": (len(sent) - 1) / elapsed, "complete": last_shown[1] == sent[-1][1],
            "records": len(sent), "cpu_per_record": per_record}


def interleaved_rounds(session, args, scripts, measured):
    """{name: [one round's figures]} of the programs measured ([(name, exe,
    caption)]) at the line's rate and at full speed: in each round every
    measurement takes the programs in turn, the machine's load average
    noted as each program's round begins."""
    measurements = (
        ("line_cpu", "line rate, processor use",
         lambda exe, caption: line_rate_cpu(session, exe, caption, scripts["line"],
                                            args.line_records)),
        ("latency", "line rate, latency",
         lambda exe, caption: line_rate_latency(session, exe, caption, scripts["line"])),
        ("fast", "full speed",
         lambda exe, caption: full_speed(session, exe, caption, scripts["fast"])),
    )
    rounds = {name: [] for name, _, _ in measured}
    for number in range(1, args.rounds + 1):
        taken = {name: {} for name, _, _ in measured}
        for key, title, measure in measurements:
            for name, exe, caption in measured:
                say(f"round {number} of {args.rounds}, {name}: {title}")
                taken[name].setdefault("load", load_average())
                taken[name][key] = measure(exe, caption)
        for name, figures in taken.items():
            rounds[name].append(figures)
    return rounds


def idle_figures(session, args, exe, caption):
    """A program's processor use while idle with its port open; a monitor's
    also without a port, and its start times."""
    figures = {"idle_port": idle_with_port(session, exe, args.idle_seconds)}
    if caption == MONITOR_CAPTION:
        figures["idle_no_port"] = idle_without_port(session, exe, args.idle_seconds)
        figures["starts"] = start_times(session, exe)
    return figures


def windows_programs(session, args, scripts, measured):
    """[{name, rounds, idle figures}] for each program measured, in order."""
    rounds = interleaved_rounds(session, args, scripts, measured)
    programs = []
    for name, exe, caption in measured:
        say(f"{name}: idle; start times")
        programs.append({"name": name, "rounds": rounds[name],
                         **idle_figures(session, args, exe, caption)})
    return programs


# The simplest reader, for scale.

def baseline_line_rate(session, script, records):
    """The baseline's processor use and latencies on the same stream."""
    sent_path = session.path("line-baseline.sent")
    output = session.path("line-baseline.out")
    with session.device(script, "line", sent_path) as device:
        with probes.BaselineReader(device.tty, output) as baseline:
            baseline.wait_port_open()
            wait, seconds = line_window(records)
            time.sleep(wait)
            share = probes.measure_cpu({"baseline": baseline.cpu_seconds}, seconds)
            baseline.wait_last(probes.FINAL_RECORD, 60)
    sent = probes.read_stamped(sent_path)
    printed = probes.read_stamped(output)
    latencies = [(shown - sent_ns) / 1e6 for sent_ns, (shown, _) in
                 probes.match_in_order(sent, printed)]
    return {"line_cpu": share["baseline"], "latency_ms": latencies,
            "line_complete": [h for _, h in printed] == [h for _, h in sent]}


def baseline_full_speed(session, script):
    sent_path = session.path("fast-baseline.sent")
    output = session.path("fast-baseline.out")
    with session.device(script, "fast", sent_path) as device:
        with probes.BaselineReader(device.tty, output) as baseline:
            baseline.wait_port_open()
            start = baseline.cpu_seconds()
            baseline.wait_last(probes.FINAL_RECORD, 600)
            used = baseline.cpu_seconds() - start
    sent = probes.read_stamped(sent_path)
    printed = probes.read_stamped(output)
    elapsed = (printed[-1][0] - sent[0][0]) / 1e9
    return {"rate": (len(sent) - 1) / elapsed,
            "complete": [h for _, h in printed] == [h for _, h in sent],
            "records": len(sent), "cpu_per_record": used / len(sent)}


def baseline_idle(session, seconds):
    with session.device(idle_script(session), "line", session.path("idle.sent")) as device:
        with probes.BaselineReader(device.tty, session.path("idle.baseline")) as baseline:
            baseline.wait_port_open()
            time.sleep(SETTLE_SECONDS)
            return probes.measure_cpu({"baseline": baseline.cpu_seconds}, seconds)["baseline"]


def baseline(session, args, scripts):
    say("baseline reader")
    figures = baseline_line_rate(session, scripts["line"], args.line_records)
    figures["fast"] = baseline_full_speed(session, scripts["fast"])
    figures["idle_port"] = baseline_idle(session, args.idle_seconds)
    return figures


# The run.

def load_average():
    """The machine's load averages over 1, 5 and 15 minutes, as text."""
    return " ".join(f"{load:.2f}" for load in os.getloadavg())


def machine():
    with open("/proc/cpuinfo") as file:
        model = next((line.split(":", 1)[1].strip() for line in file
                      if line.startswith("model name")), platform.processor())
    wine = subprocess.run(["wine", "--version"], capture_output=True, text=True).stdout.strip()
    return {"cpu": f"{model}, {os.cpu_count()} cores", "kernel": platform.release(),
            "wine": wine, "python": platform.python_version(),
            "commit": performance_page.working_tree_commit()}


def monitors(args, build, programs):
    """[(name, exe)] to measure: each commit asked for, by its hash, then the
    working tree's build, which is judged."""
    named = []
    for revision in args.commit:
        commit = variants.commit_of(ROOT, revision)
        say(f"building the monitor of {commit}")
        named.append((commit, variants.build_monitor(ROOT, build, commit)))
    return named + [(WORKING_TREE, programs.monitor)]


def run(args, programs, measured):
    figures = {"rounds": args.rounds, "line_records": args.line_records,
               "idle_seconds": args.idle_seconds}
    say("core benchmark")
    figures["core"] = core_benchmark(programs)
    os.makedirs(os.path.dirname(programs.prefix), exist_ok=True)
    with VirtualDisplay() as display, \
            WinePrefix(programs.prefix, display.name) as prefix, \
            tempfile.TemporaryDirectory(prefix="tessivane-perf-") as workdir:
        session = Session(programs, display, prefix, workdir)
        scripts = {"line": session.path("line.script"), "fast": session.path("fast.script")}
        probes.write_script(scripts["line"], args.line_records)
        probes.write_script(scripts["fast"], args.fast_records)
        say("clocks")
        figures["clock"] = clock_check(session)
        say("plain window")
        figures["plain_window"] = plain_window_figures(session, args.idle_seconds)
        windows = windows_programs(session, args, scripts,
                                   [(name, exe, MONITOR_CAPTION) for name, exe in measured] +
                                   [("floor", programs.floor, FLOOR_CAPTION)])
        figures["monitors"], figures["floor"] = windows[:-1], windows[-1]
        figures["baseline"] = baseline(session, args, scripts)
    return figures


def main():
    args = arguments()
    build = os.path.abspath(args.build)
    output = args.output or os.path.join(build, "perf", "figures.json")
    say("building the measured programs")
    build_measured_programs(build)
    programs = Programs(build)
    measured = monitors(args, build, programs)
    began = time.monotonic()
    meta = {"date": datetime.datetime.now(datetime.timezone.utc).strftime("%Y-%m-%d %H:%M UTC"),
            "load_before": load_average(),
            "command": " ".join(["python3 -m bench.wine.measure", *sys.argv[1:]]),
            **machine()}
    figures = run(args, programs, measured)
    meta["minutes"] = (time.monotonic() - began) / 60
    meta["load_after"] = load_average()
    figures["meta"] = meta
    os.makedirs(os.path.dirname(output), exist_ok=True)
    with open(output, "w") as file:
        json.dump(figures, file, indent=1)
    say(f"figures written to {output}; python3 -m bench.wine.report puts them into "
        "docs/performance.md")


if __name__ == "__main__":
    main()

"""Many devices on one host, not a test: at each N, N tessivane-log on N
simulators beside N plain C readers (bench/termios_reader, writing the same
log lines) on N more, started alternately (logger, reader, logger, ...) so
that both share the machine's load. Prints per process, as the median over
its kind: share of a core, context switches a second, resident and
proportional memory; and the simulators' cost apart.

    python3 -m bench.many_devices [--counts 1,50,200] [--seconds S] [--pace record]
                                  [--baseline-devsim PATH]

--pace line plays each device byte by byte as the line delivers them (the
simulator's own cost is then many times the logger's); --pace record, the
default, sends each record whole at the line's record rate. --baseline-devsim
plays half the devices with another build's simulator, or with
build/native/bench/record_floor, the least a record-pace writer can do. Needs
the native build. About 2 minutes with the defaults."""

import argparse
import contextlib
import os
import statistics
import tempfile
import time

from bench.logger_benchmark import WARM_UP_SECONDS, Reader, process_figures
from tests.support import procfs
from tests.support.procfs import wait_holds_tty
from tests.support.programs import DEVSIM, LOGGER, TERMIOS_READER as C_READER
from tests.support.serial_line import Simulator


BASELINE = "baseline simulator"


def memory_kib(pid):
    """(resident, proportional) KiB: the proportional size shares the pages
    many processes map (libraries, the program's text) among them."""
    with open(f"/proc/{pid}/smaps_rollup") as rollup:
        pss = next(int(line.split()[1]) for line in rollup if line.startswith("Pss:"))
    return procfs.resident_kib(pid), pss


def measure(count, seconds, pace, baseline, folder):
    """{kind: [(core share, switches/s, rss KiB, pss KiB) per process]}."""
    with contextlib.ExitStack() as stack:
        kinds = {"tessivane-log": [], "C reader": [], "simulator": []}
        if baseline:
            kinds[BASELINE] = []
        for index in range(2 * count):
            own = os.path.join(folder, str(index))
            os.mkdir(own)
            # The two builds take turns so that each plays to loggers and C readers alike.
            old = baseline and (index + index // 2) % 2 == 1
            device = stack.enter_context(Simulator(
                baseline if old else DEVSIM,
                ["--generate", "0", "--seed", str(index), "--pace", pace, "--wait-open"]))
            kinds[BASELINE if old else "simulator"].append(device._process.pid)
            if index % 2 == 0:
                command = [LOGGER, "--port", device.tty, "--device", f"dev{index}", "--log",
                           "Tessivane.log"]
                kind = "tessivane-log"
            else:
                command, kind = [C_READER, device.tty, "Tessivane.log"], "C reader"
            reader = stack.enter_context(Reader(command, False, own))
            wait_holds_tty(reader.pid, device.tty, 15, kind)
            kinds[kind].append(reader.pid)
        time.sleep(WARM_UP_SECONDS)
        pids = [pid for group in kinds.values() for pid in group]
        before = {pid: process_figures(pid) for pid in pids}
        start = time.monotonic()
        time.sleep(seconds)
        after = {pid: process_figures(pid) for pid in pids}
        elapsed = time.monotonic() - start
        memory = {pid: memory_kib(pid) for pid in pids}
    return {kind: [((after[pid][0] - before[pid][0]) / elapsed,
                    (after[pid][1] - before[pid][1]) / elapsed, *memory[pid]) for pid in group]
            for kind, group in kinds.items()}


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--counts", default="1,50,200", help="the Ns, comma-separated")
    parser.add_argument("--seconds", type=float, default=20.0, help="the measured window")
    parser.add_argument("--pace", default="record", choices=("line", "record"))
    parser.add_argument("--baseline-devsim", help="another build's tessivane-devsim, measured "
                        "in turns with this build's")
    args = parser.parse_args()
    rows = []
    for count in (int(text) for text in args.counts.split(",")):
        with tempfile.TemporaryDirectory(prefix="tessivane-devices-") as folder:
            figures = measure(count, args.seconds, args.pace, args.baseline_devsim, folder)
        for kind, processes in figures.items():
            cpu, switches, rss, pss = (statistics.median(column) for column in zip(*processes))
            total = sum(process[0] for process in processes)
            rows.append((count, kind, len(processes), cpu, switches, rss, pss, total))
            print(f"N={count}: {len(processes)} × {kind}: {cpu:.3%} of a core each (median), "
                  f"{switches:.0f} context switches/s, {rss / 1024:.1f} MiB resident, "
                  f"{pss / 1024:.2f} MiB proportional; {total:.2f} cores together", flush=True)
    print(f"\nSimulators at --pace {args.pace}, {args.seconds:.0f} s window; medians per process; "
          f"load average after the run {os.getloadavg()[0]:.2f}, "
          f"{os.cpu_count()} cores.\n")
    print("| N | process | count | processor each | context switches/s | resident | "
          "proportional | all of them |")
    print("|---|---|---|---|---|---|---|---|")
    for count, kind, number, cpu, switches, rss, pss, total in rows:
        print(f"| {count} | {kind} | {number} | {cpu:.3%} | {switches:.0f} | "
              f"{rss / 1024:.1f} MiB | {pss / 1024:.2f} MiB | {total:.2f} cores |")
    by = {(count, kind): cpu for count, kind, _, cpu, *_ in rows}
    for count in sorted({row[0] for row in rows}):
        logger, reader = by[(count, "tessivane-log")], by[(count, "C reader")]
        simulator = by[(count, "simulator")]
        line = (f"- N={count}: tessivane-log {logger / reader:.2f} × the C reader; a simulator "
                f"{simulator / logger:.2f} × a logger")
        if (count, BASELINE) in by:
            line += (f"; the baseline's simulator {by[(count, BASELINE)] / logger:.2f} × a logger, "
                     f"this build's {simulator / by[(count, BASELINE)]:.2f} × the baseline's")
        print(line)


if __name__ == "__main__":
    main()

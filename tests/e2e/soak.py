"""Soak run: a seeded stream of records through the monitor under Wine,
unthrottled, with logging on. The log must hold, line for line, the channels
that an independent model of the rise rules predicts from the same bytes,
and the program's resident memory must stay flat once it has warmed up.

    python3 -m tests.e2e.soak --monitor build/win32/monitor/Tessivane.exe \\
        --uidriver build/win32/tests/e2e/uidriver/uidriver.exe [--records N]

Prints the figures; exit status 1 if the log or the memory is wrong."""

import argparse
import os
import shutil
import sys
import tempfile
import time
from dataclasses import dataclass

from tests.support import rise_model
from tests.support.log_line import LOG_LINE, holds_only_lines
from tests.support.serial_line import RawLine
from tests.support.soak_stream import FINAL_RECORD, StreamMaker
from tests.support.waits import wait_until
from tests.support.wine import (IDC_INCOMING, IDC_START_LOGGING, IDC_STOP_LOGGING, IDOK, PORT_KEY,
                                Monitor, UiDriver, VirtualDisplay, WinePrefix)


SAMPLES = 100  # memory samples, one after each hundredth of the stream
# Pauses in the middle of a record, each longer than a read's time-out, so
# that the reader gets records in two parts now and then.
PAUSES = 10
PAUSE_SECONDS = 1.0
WARM_UP_SAMPLES = 10  # the first tenth of the stream is warm-up
GROWTH_LIMIT_KIB = 1024


@dataclass
class SoakResult:
    records: int
    seconds: float  # from the first byte written until the final record showed, pauses aside
    rss_kib: list  # one sample after each hundredth of the stream, then one at the end
    log: bytes
    expected_channels: list

    @property
    def records_per_second(self):
        return self.records / self.seconds

    @property
    def warm_rss_kib(self):
        return self.rss_kib[WARM_UP_SAMPLES - 1]

    @property
    def growth_kib(self):
        return max(self.rss_kib[WARM_UP_SAMPLES - 1:]) - self.warm_rss_kib

    def logged_channels(self):
        return [int(line[0]) for line in LOG_LINE.findall(self.log)]


def run(monitor_exe, uidriver_exe, records, seed=1):
    stream = StreamMaker(seed).stream(records)
    framed = rise_model.framed_records(stream)
    assert framed.count(FINAL_RECORD) == 1 and framed[-1] == FINAL_RECORD
    expected = rise_model.logged_channels(framed)
    workdir = tempfile.mkdtemp(prefix="tessivane-soak-")
    try:
        with VirtualDisplay() as display, \
                WinePrefix(display=display.name) as prefix, RawLine() as line:
            prefix.map_com(1, line.tty)
            prefix.set_user_dword(PORT_KEY, "port", 0)
            with Monitor(prefix, monitor_exe, workdir) as monitor, \
                    UiDriver(prefix, uidriver_exe) as ui:
                seconds, rss = stream_through(monitor, ui, line, stream)
        with open(os.path.join(workdir, "Tessivane.log"), "rb") as log:
            return SoakResult(len(framed), seconds, rss, log.read(), expected)
    finally:
        shutil.rmtree(workdir, ignore_errors=True)


def stream_through(monitor, ui, line, stream):
    """Streams with logging on, then stops logging and quits. Returns the
    seconds the stream took and the memory samples."""
    window = ui.find("Tessivane", IDC_INCOMING, timeout=20)
    line.wait_open()
    ui.click(window, IDC_START_LOGGING)
    started = time.monotonic()
    rss = []
    samples = {len(stream) * n // SAMPLES for n in range(1, SAMPLES + 1)}
    pauses = pause_offsets(stream)
    written = 0
    for cut in sorted(samples | pauses):
        line.write(stream[written:cut])
        written = cut
        if cut in pauses:
            time.sleep(PAUSE_SECONDS)
        if cut in samples:
            rss.append(monitor.rss_kib())
    final = FINAL_RECORD.decode("latin-1")
    wait_until(lambda: ui.text(window, IDC_INCOMING) == final, 60,
               "the window to show the final record")
    seconds = time.monotonic() - started - PAUSE_SECONDS * len(pauses)
    rss.append(monitor.rss_kib())
    ui.click(window, IDC_STOP_LOGGING)
    ui.click(window, IDOK)
    monitor.wait_exit(10)
    return seconds, rss


def pause_offsets(stream):
    """Offsets, spread over the stream, that lie inside a record."""
    offsets = set()
    for n in range(1, PAUSES + 1):
        start = stream.find(b"\x0c", len(stream) * n // (PAUSES + 1))
        if start >= 0 and start + rise_model.RECORD_LENGTH < len(stream):
            offsets.add(start + rise_model.RECORD_LENGTH // 2)
    return offsets


def problems(result):
    """What is wrong with a soak run; empty if nothing."""
    found = []
    if not holds_only_lines(result.log):
        found.append("the log holds other than whole lines")
    if result.logged_channels() != result.expected_channels:
        found.append(rise_model.first_difference(result.logged_channels(),
                                                     result.expected_channels))
    if result.growth_kib >= GROWTH_LIMIT_KIB:
        found.append(f"memory grew {result.growth_kib} KiB after warm-up: {result.rss_kib}")
    return found


def report(result):
    return "\n".join([
        f"records      {result.records}",
        f"seconds      {result.seconds:.1f}",
        f"records/s    {result.records_per_second:.0f}",
        f"RSS warm-up  {result.warm_rss_kib} KiB (once {WARM_UP_SAMPLES}/{SAMPLES} was sent)",
        f"RSS end      {result.rss_kib[-1]} KiB",
        f"growth       {result.growth_kib} KiB (highest sample after warm-up minus warm-up)",
        f"log lines    {len(result.logged_channels())} (model: {len(result.expected_channels)})",
    ])


def main():
    parser = argparse.ArgumentParser(description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--monitor", required=True, help="Tessivane.exe")
    parser.add_argument("--uidriver", required=True, help="uidriver.exe")
    parser.add_argument("--records", type=int, default=1_000_000)
    parser.add_argument("--seed", type=int, default=1)
    args = parser.parse_args()
    result = run(args.monitor, args.uidriver, args.records, args.seed)
    print(report(result))
    found = problems(result)
    for problem in found:
        print("FAILED:", problem)
    sys.exit(1 if found else 0)


if __name__ == "__main__":
    main()

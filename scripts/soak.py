"""Soak run: a seeded stream of records through the monitor under Wine,
unthrottled, with logging on. The log must hold, line for line, the channels
that an independent model of the rise rules predicts from the same bytes,
and the program's resident memory must stay flat once it has warmed up.

    python3 scripts/soak.py --monitor build/win32/app/Tessivane.exe \\
        --uidriver build/win32/tests/e2e/uidriver/uidriver.exe [--records N]

Prints the figures; exit status 1 if the log or the memory is wrong."""

import argparse
import os
import random
import re
import shutil
import sys
import tempfile
import time
from dataclasses import dataclass

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "e2e"))
import harness  # noqa: E402
from harness import IDC_INCOMING, IDC_START_LOGGING, IDC_STOP_LOGGING, IDOK, PORT_KEY  # noqa: E402
import rise_model  # noqa: E402

LOG_LINE = re.compile(rb"(\d\d) \d\d:\d\d:\d\d \d\d/\d\d/\d\d\r\n")

FINAL_RECORD = b"DONE 99    FINAL"
SAMPLES = 100  # memory samples, one after each hundredth of the stream
# Pauses in the middle of a record, each longer than a read's time-out, so
# that the reader gets records in two parts now and then.
PAUSES = 10
PAUSE_SECONDS = 1.0
WARM_UP_SAMPLES = 10  # the first tenth of the stream is warm-up
GROWTH_LIMIT_KIB = 1024

# Channel fields off the plain 00..30 (atoi: blanks and junk are channel 0).
ODD_CHANNEL_FIELDS = ["31", "99", "-3", "  ", "+7", "5 ", "x1", "\x005"]
# Values the number rules take apart: junk, points, exponents, overflow, a NUL.
ODD_VALUES = ["   abc ", "  -----", "   .   ", "   1e  ", " 1.2.3 ", "+.5e1  ", "9e99999",
              "-9e9999", "1e-9999", "  00000", "3403e35", "3402e35", "12\x0034.5", "       ",
              "-  5.0 ", "  7.5D1", "\t\t  0.5"]
STRAY_BYTES = [b"\r\n", b" ", b"\x00", b"UTIL", b"\x0c UTIL", b"\x0cUTIL 07  1"]
# NULs before the channel field: they end the record's text, not its fields.
ODD_HEADS = ["\x00TIL ", "UTI\x00 ", "\x00\x00\x00\x00\x00"]


# A walk may for a while be spelled at either end of the float range: below
# the smallest float (all 0), among the subnormals, and across the largest
# float (0 to 4e38, with one digit or two), where readings that differ as
# doubles may be equal as 32-bit floats and a parser's rounding and range
# decide what rises.
EXTREME_SCALES = ["e-47", "e-45", "e37", "e38"]


def spell(level, scale, rng):
    """Seven characters the device might send for level (0..100)."""
    if scale == "e38":
        return f"{level / 25:.{rng.choice([0, 1])}f}e38".rjust(7)
    if scale:
        return f"{round(level)}{scale}".rjust(7)
    spellings = [f"{level:7.2f}", f"{level:7.2f}", f"{level:7.2f}", f"{level:<7.2f}",
                 f"{level:7.1f}", f"{level:.1e}", f"{round(level * 100)}D-2".rjust(7),
                 "\t" + f"{level:.2f}".rjust(6), f"{level:+7.2f}", f"{level:.2f}%".rjust(7)]
    text = rng.choice(spellings)
    return text if len(text) == 7 else f"{level:7.2f}"


class StreamMaker:
    """Seeded random walks, one per channel field, stepping up, down or not
    at all; now and then odd fields, stray bytes and cut-off records."""

    def __init__(self, seed):
        self.rng = random.Random(seed)
        self.levels = {}
        self.scales = {}

    def channel_field(self):
        if self.rng.random() < 0.08:
            return self.rng.choice(ODD_CHANNEL_FIELDS)
        channel = self.rng.randint(rise_model.FIRST_CHANNEL, rise_model.LAST_CHANNEL)
        return f"{channel:02d}" if self.rng.random() < 0.8 else f"{channel:>2}"

    def value_field(self, channel_field):
        if self.rng.random() < 0.02:
            return self.rng.choice(ODD_VALUES)
        level = self.levels.get(channel_field, self.rng.uniform(0, 100))
        roll = self.rng.random()
        if roll >= 0.15:  # else the same level again
            step = self.rng.uniform(0, 5) * (-1 if roll < 0.55 else 1)
            level = round(min(100.0, max(0.0, level + step)), 2)
        self.levels[channel_field] = level
        if self.rng.random() < 0.003:
            self.scales[channel_field] = self.rng.choice([None] * 4 + EXTREME_SCALES)
        return spell(level, self.scales.get(channel_field), self.rng)

    def record(self):
        channel = self.channel_field()
        head = self.rng.choice(ODD_HEADS) if self.rng.random() < 0.01 else "UTIL "
        text = f"{head}{channel}  {self.value_field(channel)}".encode("latin-1")
        assert len(text) == rise_model.RECORD_LENGTH, text
        return text

    def noise(self):
        """What may come between two records: nothing mostly."""
        roll = self.rng.random()
        if roll < 0.03:
            return self.rng.choice(STRAY_BYTES)
        if roll < 0.04:  # a record cut off: the reader takes bytes of the next one
            return b"\x0c" + self.record()[:self.rng.randrange(rise_model.RECORD_LENGTH)]
        return b""

    def stream(self, count):
        """count records (the last one FINAL_RECORD) and what lies between."""
        parts = []
        for _ in range(count - 1):
            parts += [self.noise(), b"\x0c", self.record()]
        parts += [b"\x0c", FINAL_RECORD]
        return b"".join(parts)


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
        return [int(channel) for channel in LOG_LINE.findall(self.log)]


def run(monitor_exe, uidriver_exe, records, seed=1):
    stream = StreamMaker(seed).stream(records)
    framed = rise_model.framed_records(stream)
    assert framed.count(FINAL_RECORD) == 1 and framed[-1] == FINAL_RECORD
    expected = rise_model.logged_channels(framed)
    workdir = tempfile.mkdtemp(prefix="tessivane-soak-")
    try:
        with harness.VirtualDisplay() as display, \
                harness.WinePrefix(display=display.name) as prefix, harness.RawLine() as line:
            prefix.map_com(1, line.tty)
            prefix.set_user_dword(PORT_KEY, "port", 0)
            with harness.Monitor(prefix, monitor_exe, workdir) as monitor, \
                    harness.UiDriver(prefix, uidriver_exe) as ui:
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
    harness.wait_until(lambda: ui.text(window, IDC_INCOMING) == final, 60,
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
    if len(LOG_LINE.findall(result.log)) * 22 != len(result.log):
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

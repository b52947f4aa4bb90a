"""The simplest reader that does the monitor's job, as the yardstick of
bench/wine/measure.py: reads the serial line (a tty), skips bytes up to a
form feed, takes the 16 bytes behind it as a record, and prints each record
as "<CLOCK_MONOTONIC ns once framed> <its 16 bytes as 32 hex digits>", the
form of the device simulator's --sent log. Ends at the end of the line or
on SIGTERM."""

import os
import signal
import sys
import termios
import time
import tty

RECORD_START = 0x0C
RECORD_LENGTH = 16
CHUNK = 65536


def open_line(path):
    """The tty raw at 9600 baud 8N1, as the monitor sets its port."""
    fd = os.open(path, os.O_RDONLY | os.O_NOCTTY)
    tty.setraw(fd)
    settings = termios.tcgetattr(fd)
    settings[4] = settings[5] = termios.B9600
    termios.tcsetattr(fd, termios.TCSANOW, settings)
    return fd


def read_records(fd, out):
    record = None  # bytes of the record being framed; None while looking for its start
    while True:
        try:
            chunk = os.read(fd, CHUNK)
        except OSError:  # EIO once the other end has closed
            return
        if not chunk:
            return
        lines = []
        position = 0
        while position < len(chunk):
            if record is None:
                start = chunk.find(RECORD_START, position)
                if start < 0:
                    break
                record = b""
                position = start + 1
            take = chunk[position:position + RECORD_LENGTH - len(record)]
            record += take
            position += len(take)
            if len(record) == RECORD_LENGTH:
                lines.append(f"{time.monotonic_ns()} {record.hex()}\n")
                record = None
        out.write("".join(lines))
        out.flush()


def main():
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(0))
    if len(sys.argv) != 2:
        sys.exit(f"usage: {sys.argv[0]} TTY")
    read_records(open_line(sys.argv[1]), sys.stdout)


if __name__ == "__main__":
    main()

"""What the monitor should log for a byte stream, worked out from the rules
as a reader of them would put them, apart from the program:

- A form feed starts a record; the 16 bytes behind it are the record,
  whatever they hold; bytes outside records are passed over.
- A record's channel is its characters 5 and 6 read as C's atoi reads
  them; its value is its characters 9 to 15, up to a NUL, read as C's atof
  reads them and rounded to a 32-bit float. Only channels 0 to 30 count.
- Each channel has its readings in order. A reading from the third on is
  logged when it is above the one before, while logging is on.
"""

import collections
import math
import re
import struct

RECORD_LENGTH = 16
FIRST_CHANNEL, LAST_CHANNEL = 0, 30

_RECORD = re.compile(rb"\x0c(.{16})", re.DOTALL)
# isspace() in the C locale.
_SPACE = b" \t\n\v\f\r"
_INTEGER = re.compile(rb"[+-]?\d+")
# Digits with at most one point, at least one digit; an exponent counts only
# with a digit behind it.
_DECIMAL = re.compile(rb"([+-]?(?:\d+\.?\d*|\.\d+))(?:[eEdD]([+-]?\d+))?")


def framed_records(stream):
    """The records of a byte stream, in order."""
    return [match.group(1) for match in _RECORD.finditer(stream)]


def c_text(data):
    """Bytes as C text: up to the first NUL."""
    return data.split(b"\0", 1)[0]


def c_atoi(text):
    match = _INTEGER.match(text.lstrip(_SPACE))
    return int(match.group()) if match else 0


def c_atof(text):
    """The nearest double to the decimal number text starts with (0.0 if none)."""
    match = _DECIMAL.match(text.lstrip(_SPACE))
    if not match:
        return 0.0
    mantissa, exponent = match.groups()
    return float(mantissa.decode() + (f"e{int(exponent)}" if exponent else ""))


def to_float32(number):
    """The nearest 32-bit float (ties to even), as a Python float."""
    try:
        return struct.unpack("<f", struct.pack("<f", number))[0]
    except OverflowError:  # rounds beyond the largest float
        return math.copysign(math.inf, number)


def channel_of(record):
    return c_atoi(c_text(record[5:7]))


def value_text_of(record):
    """What the channel's box shows."""
    return c_text(record[9:16])


def value_of(record):
    return to_float32(c_atof(value_text_of(record)))


def readings_by_channel(records):
    """For each channel that had any: (position in records, value) of its
    readings, in order."""
    readings = collections.defaultdict(list)
    for position, record in enumerate(records):
        channel = channel_of(record)
        if FIRST_CHANNEL <= channel <= LAST_CHANNEL:
            readings[channel].append((position, value_of(record)))
    return readings


def logged_channels(records):
    """The channel of every log line, in order, for records read from the
    start of the program with logging on throughout."""
    rises = []
    for channel, readings in readings_by_channel(records).items():
        for (_, before), (position, value) in zip(readings[1:], readings[2:]):
            if value > before:
                rises.append((position, channel))
    return [channel for _, channel in sorted(rises)]


def last_value_texts(records):
    """The text each channel box 1 to 30 shows after the records ("" if none
    came for it)."""
    shown = {channel: b"" for channel in range(1, LAST_CHANNEL + 1)}
    for record in records:
        if channel_of(record) in shown:
            shown[channel_of(record)] = value_text_of(record)
    return shown


def first_difference(actual, expected):
    """Where two lists part, with a few entries of each from there."""
    at = next((i for i, (a, e) in enumerate(zip(actual, expected)) if a != e),
              min(len(actual), len(expected)))
    return (f"log line {at} on: {actual[at:at + 5]}, the model: {expected[at:at + 5]} "
            f"({len(actual)} lines, the model {len(expected)})")

"""What the monitor should log for a byte stream, worked out apart from
the program: the framing of records, the C library's atoi and atof rules on
a record's fields, rounding to a 32-bit float, and the per-channel table
that decides which readings are rises worth a log line."""

import math
import re
import struct

RECORD_START = 0x0C
RECORD_LENGTH = 16
CHANNEL_FIELD = slice(5, 7)
VALUE_FIELD = slice(9, 16)  # strncpy into 7 characters
FIRST_CHANNEL, LAST_CHANNEL = 0, 30

# isspace() in the C locale.
_SPACE = b" \t\n\v\f\r"
_INTEGER = re.compile(rb"[+-]?\d+")
# Digits with at most one point, at least one digit; an exponent counts only
# with a digit behind it.
_DECIMAL = re.compile(rb"([+-]?(?:\d+\.?\d*|\.\d+))(?:[eEdD]([+-]?\d+))?")


def c_string(field):
    """The field as C sees it: up to the first NUL."""
    return field.split(b"\0", 1)[0]


def c_atoi(text):
    match = _INTEGER.match(text.lstrip(_SPACE))
    return int(match.group()) if match else 0


def c_atof(text):
    """The nearest double to the decimal number text starts with (0.0 if none)."""
    match = _DECIMAL.match(text.lstrip(_SPACE))
    if not match:
        return 0.0
    mantissa, exponent = match.groups()
    number = mantissa.decode() + (f"e{int(exponent)}" if exponent else "")
    return float(number)


def to_float32(number):
    """The nearest 32-bit float (ties to even), as a Python float."""
    try:
        return struct.unpack("<f", struct.pack("<f", number))[0]
    except OverflowError:  # rounds beyond the largest float
        return math.copysign(math.inf, number)


def parse_channel(record):
    return c_atoi(c_string(record[CHANNEL_FIELD]))


def parse_value(record):
    return to_float32(c_atof(c_string(record[VALUE_FIELD])))


class ChannelTable:
    """Per channel 0..30: the last reading, and whether the channel is still
    within its first two readings (which are never logged)."""

    def __init__(self):
        self._last = [0.0] * (LAST_CHANNEL + 1)
        self._holdoff = [True] * (LAST_CHANNEL + 1)
        self._awaiting_first = [True] * (LAST_CHANNEL + 1)

    def take_reading(self, channel, value):
        """Whether this reading is a rise to log."""
        rise = value > self._last[channel] and not self._holdoff[channel]
        self._last[channel] = value
        if not self._awaiting_first[channel]:
            self._holdoff[channel] = False
        self._awaiting_first[channel] = False
        return rise


def framed_records(stream):
    """The records the reader takes from a byte stream: it skips to a form
    feed and takes the 16 bytes behind it, whatever they are."""
    records = []
    start = stream.find(RECORD_START)
    while start >= 0 and start + RECORD_LENGTH < len(stream):
        records.append(stream[start + 1:start + 1 + RECORD_LENGTH])
        start = stream.find(RECORD_START, start + 1 + RECORD_LENGTH)
    return records


def logged_channels(records):
    """The channel of every log line, in order, for records (16 bytes each)
    read from the start of the program with logging on throughout."""
    table = ChannelTable()
    logged = []
    for record in records:
        channel = parse_channel(record)
        if FIRST_CHANNEL <= channel <= LAST_CHANNEL and table.take_reading(channel,
                                                                          parse_value(record)):
            logged.append(channel)
    return logged

"""The soak's stream: seeded random walks over the channel fields, with odd
fields, stray bytes and cut-off records now and then, ending in a record no
walk makes. The soak under Wine and tessivane-log's tests play it."""

import random

from tests.support import rise_model

FINAL_RECORD = b"DONE 99    FINAL"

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

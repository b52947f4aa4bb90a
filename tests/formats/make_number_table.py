"""Writes number_table.txt: random seven-character value fields with the
32-bit float that C's atof, then a conversion to float, gives for each.
Worked out by Python's correctly rounded float() through the e2e model's
reading of the atof rules, apart from the program's number code, so that
the Windows build (where the core's fast route never runs) is checked
against something other than itself. Run it again only to change the table:

    python3 -m tests.formats.make_number_table
"""

import os
import random
import struct

from tests.support import rise_model


HERE = os.path.dirname(os.path.abspath(__file__))

SEED = 20261222
ENTRIES = 20000
FIELD = 7
ANYTHING = "0123456789" * 3 + ".+-eEdD \t"


def any_characters(rng):
    return "".join(rng.choice(ANYTHING) for _ in range(FIELD))


def near_a_float_limit(rng):
    """A few digits and an exponent where floats end: subnormals, the
    smallest normal, the largest float."""
    exponent = rng.choice([rng.randint(-47, -36), rng.randint(35, 39)])
    letter = rng.choice("eEdD")
    digits = FIELD - len(f"{letter}{exponent}")
    mantissa = str(rng.randrange(10 ** digits)).zfill(rng.randint(1, digits))
    if len(mantissa) > 2 and rng.random() < 0.5:  # a point in place of a digit
        at = rng.randrange(1, len(mantissa) - 1)
        mantissa = mantissa[:at] + "." + mantissa[at + 1:]
    return (mantissa + letter + str(exponent)).rjust(FIELD)


def plain_decimal(rng):
    text = f"{rng.uniform(-1e4, 1e4):.{rng.randint(0, 6)}f}"[:FIELD]
    return text.rjust(FIELD) if rng.random() < 0.5 else text.ljust(FIELD)


def float_bits(text):
    value = rise_model.to_float32(rise_model.c_atof(text.encode()))
    return struct.unpack("<I", struct.pack("<f", value))[0]


def c_literal(text):
    return '"' + text.replace("\\", "\\\\").replace("\t", "\\t") + '"'


def main():
    rng = random.Random(SEED)
    makers = [any_characters, near_a_float_limit, plain_decimal]
    lines = ["// Made by make_number_table.py; included by number_table_test.cpp.",
             "// value field, bits of its float"]
    for _ in range(ENTRIES):
        text = rng.choice(makers)(rng)
        lines.append(f"{{{c_literal(text)}, 0x{float_bits(text):08x}u}},")
    with open(os.path.join(HERE, "number_table.txt"), "w") as table:
        table.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()

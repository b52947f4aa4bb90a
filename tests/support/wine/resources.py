"""The program's own numbers and names, read from its sources so that no
test or script repeats them: the control and command ids of monitor/res/resource.h
as module attributes (IDC_INCOMING, IDD_PORT_DIALOG, IDM_ABOUTBOX, ...),
and the registry keys it keeps its settings under."""

import os
import re

from tests.support.programs import ROOT

RESOURCE_H = os.path.join(ROOT, "monitor", "res", "resource.h")

# The company key, and under it the program's section that holds "port".
COMPANY_KEY = r"Software\Tessivane"
PORT_KEY = COMPANY_KEY + r"\Tessivane\Tessivane"


def read_ids(path=RESOURCE_H):
    """Every `#define ID... number` of the header, by name."""
    with open(path) as header:
        return {name: int(value, 0) for name, value in
                re.findall(r"^#define\s+(ID\w+)\s+(-?(?:0x[0-9A-Fa-f]+|\d+))\s*$", header.read(),
                           re.MULTILINE)}


IDS = read_ids()
globals().update(IDS)
__all__ = ["COMPANY_KEY", "PORT_KEY", "channel_box", *IDS]


def channel_box(channel):
    """The id of channel n's box (1 to 30)."""
    return IDS["IDC_CHANNEL1"] + channel - 1

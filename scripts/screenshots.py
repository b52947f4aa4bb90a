"""Takes the README's screenshots: the monitor with live data, the port
dialog and the About box, inside a Wine virtual desktop so that the window
frames show. Writes docs/monitor.png, docs/port-dialog.png, docs/about.png.

    python3 -m scripts.screenshots --simulator DEVSIM --monitor EXE --uidriver EXE"""

import argparse
import os
import subprocess
import tempfile
import time

from tests.support.serial_line import Simulator
from tests.support.wine import (IDC_COM1, IDC_INCOMING, IDC_PORT, IDM_ABOUTBOX, IDOK, PORT_KEY,
                                VK_ESCAPE, Monitor, UiDriver, VirtualDisplay, WinePrefix,
                                screenshot)


DOCS = os.path.join(os.path.dirname(__file__), "..", "docs")


def shoot(display, ui, window, name):
    left, top, right, bottom = ui.rect(window)
    whole = os.path.join(tempfile.gettempdir(), "tessivane-screen.png")
    screenshot(whole, display.name)
    subprocess.run(["convert", whole, "-crop", f"{right - left}x{bottom - top}+{left}+{top}",
                    "+repage", os.path.join(DOCS, name)], check=True, timeout=30)


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--simulator", required=True)
    parser.add_argument("--monitor", required=True)
    parser.add_argument("--uidriver", required=True)
    args = parser.parse_args()
    workdir = tempfile.mkdtemp(prefix="tessivane-shots-")
    with VirtualDisplay() as display, WinePrefix(display=display.name) as prefix, \
            Simulator(args.simulator, ["--generate", "0", "--seed", "7"]) as device:
        prefix.map_com(1, device.tty)
        prefix.set_user_dword(PORT_KEY, "port", 0)
        with Monitor(prefix, args.monitor, workdir), \
                UiDriver(prefix, args.uidriver) as ui:
            window = ui.find("Tessivane", IDC_INCOMING, timeout=20)
            time.sleep(3)  # a round of every channel
            shoot(display, ui, window, "monitor.png")
            ui.click(window, IDC_PORT)
            prompt = ui.find("Select Port", IDC_COM1)
            ui.check(prompt, IDC_COM1)
            shoot(display, ui, prompt, "port-dialog.png")
            ui.key(prompt, VK_ESCAPE)
            ui.answer_box("Tessivane", "OK")
            ui.syscommand(window, IDM_ABOUTBOX)
            about = ui.find("About Tessivane", IDOK)
            shoot(display, ui, about, "about.png")
            ui.click(about, IDOK)


if __name__ == "__main__":
    main()

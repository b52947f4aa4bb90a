"""Takes the README's screenshots: the monitor with live data, the port
dialog and the About box, inside a Wine virtual desktop so that the window
frames show. Writes docs/monitor.png, docs/port-dialog.png, docs/about.png."""

import argparse
import os
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "tests", "e2e"))
import harness  # noqa: E402

PORT_KEY = r"Software\Tessivane\Tessivane\Tessivane"
DOCS = os.path.join(os.path.dirname(__file__), "..", "docs")


def shoot(display, ui, window, name):
    left, top, right, bottom = ui.rect(window)
    whole = os.path.join(tempfile.gettempdir(), "tessivane-screen.png")
    harness.screenshot(whole, display.name)
    subprocess.run(["convert", whole, "-crop", f"{right - left}x{bottom - top}+{left}+{top}",
                    "+repage", os.path.join(DOCS, name)], check=True, timeout=30)


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--simulator", required=True)
    parser.add_argument("--monitor", required=True)
    parser.add_argument("--uidriver", required=True)
    args = parser.parse_args()
    workdir = tempfile.mkdtemp(prefix="tessivane-shots-")
    with harness.VirtualDisplay() as display, harness.WinePrefix(display=display.name) as prefix, \
            harness.Simulator(args.simulator, ["--generate", "0", "--seed", "7"]) as device:
        prefix.map_com(1, device.tty)
        prefix.set_user_dword(PORT_KEY, "port", 0)
        with harness.Monitor(prefix, args.monitor, workdir), \
                harness.UiDriver(prefix, args.uidriver) as ui:
            window = ui.find("Tessivane", 1002, timeout=20)
            time.sleep(3)  # a round of every channel
            shoot(display, ui, window, "monitor.png")
            ui.click(window, 1001)
            prompt = ui.find("Select Port", 1000)
            ui.check(prompt, 1000)
            shoot(display, ui, prompt, "port-dialog.png")
            ui.key(prompt, harness.VK_ESCAPE)
            ui.answer_box("Tessivane", "OK")
            ui.syscommand(window, 0x10)
            about = ui.find("About Tessivane", 1)
            shoot(display, ui, about, "about.png")
            ui.click(about, 1)


if __name__ == "__main__":
    main()

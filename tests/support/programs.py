"""Where each program the tests, benchmarks and scripts run is: the path in
its environment variable (ctest sets them), else where the build folders of
scripts/test.sh put it."""

import os

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
NATIVE = os.path.join(ROOT, "build", "native")
WIN32 = os.path.join(ROOT, "build", "win32")


def _program(variable, *default):
    return os.path.abspath(os.environ.get(variable) or os.path.join(*default))


LOGGER = _program("TESSIVANE_LOG", NATIVE, "logger", "tessivane-log")
DEVSIM = _program("TESSIVANE_DEVSIM", NATIVE, "tools", "devsim", "tessivane-devsim")
REPORT = _program("TESSIVANE_REPORT", NATIVE, "report", "tessivane-report")
# bench/termios_reader.c, the plain C reader the benchmarks measure beside tessivane-log.
TERMIOS_READER = _program("TESSIVANE_TERMIOS_READER", NATIVE, "bench", "termios_reader")

MONITOR_EXE = _program("TESSIVANE_EXE", WIN32, "monitor", "Tessivane.exe")
REPORT_EXE = _program("TESSIVANE_REPORT_EXE", WIN32, "monitor", "tessivane-report.exe")
UIDRIVER_EXE = _program("TESSIVANE_UIDRIVER", WIN32, "tests", "e2e", "uidriver", "uidriver.exe")
LOG_PROBE_EXE = _program("LOG_PROBE", WIN32, "tests", "acquisition", "win32", "log_probe.exe")
SERIAL_PROBE_EXE = _program("SERIAL_PROBE", WIN32, "tests", "acquisition", "win32",
                            "serial_probe.exe")

"""Ending the monitor over and over: Quit, Esc and the close box, each
REPETITIONS times, while the reader waits on a silent line and while records
stream in as fast as it reads them. Every time the process must be gone
within a second of the action, leave no window behind (Wine's crash dialog,
say) and leave only whole lines in the log.

One class per way of ending and line, so that ctest can run them side by
side; a class keeps its prefix, line and UI driver through all its runs."""

import contextlib
import os
import statistics
import time
import unittest

from tests.e2e import monitor_case
from tests.support.log_line import holds_only_lines
from tests.support.serial_line import RawLine
from tests.support.waits import wait_until
from tests.support.wine import IDC_INCOMING, IDC_START_LOGGING, IDOK, VK_ESCAPE, Monitor, UiDriver

REPETITIONS = 50
EXIT_LIMIT_SECONDS = 1.0


def quit_button(ui, window):
    ui.click(window, IDOK)


def escape_key(ui, window):
    ui.key(window, VK_ESCAPE)


def close_box(ui, window):
    ui.close(window)


class Endings:
    """The runs; a class mixes this into MonitorTestCase and sets `end` (a
    function of the driver and the main window), `streaming`, and whether
    every second run ends while logging."""

    end = None
    streaming = False
    logging_half_the_time = False

    def test_every_end_is_quick_and_clean(self):
        with contextlib.ExitStack() as stack:
            line = stack.enter_context(self.line())
            self.plug_in(line)
            ui = stack.enter_context(UiDriver(self.prefix, monitor_case.UIDRIVER))
            seconds = [self.end_once(ui, line, run) for run in range(REPETITIONS)]
        logged = len(self.log_contents()) // 22
        print(f"\n{type(self).__name__}: exit after the action, worst {max(seconds):.3f} s, "
              f"median {statistics.median(seconds):.3f} s over {len(seconds)} runs; "
              f"{logged} log lines")
        if self.streaming and self.logging_half_the_time:
            self.assertGreater(logged, 0, "the runs while logging logged nothing")
        slow = [(run, round(s, 3)) for run, s in enumerate(seconds) if s >= EXIT_LIMIT_SECONDS]
        self.assertEqual(slow, [], "runs (run, seconds) that took a second or more")

    def line(self):
        if not self.streaming:
            return RawLine()  # nothing is ever written: the reader waits
        self.sent_path = os.path.join(self.workdir, "sent.txt")
        return self.device("--generate", "0", "--pace", "fast", "--sent", self.sent_path)

    def end_once(self, ui, line, run):
        """Seconds from the action until the process was gone."""
        self.assertEqual(ui.windows(), [], f"run {run}: windows before the start")
        with Monitor(self.prefix, monitor_case.MONITOR, self.workdir,
                     restart_prefix=False) as monitor:
            window = self.main_window(ui)
            monitor.wait_port_open(line.tty)
            if self.streaming:
                self.wait_for_records(ui, window)
            if self.streaming and run == REPETITIONS - 1:
                self.wait_for_fresh_records()
            if self.logging_half_the_time and run % 2:
                ui.click(window, IDC_START_LOGGING)
                if self.streaming:
                    self.wait_for_log_lines()
            started = time.monotonic()
            type(self).end(ui, window)
            monitor.wait_exit(10)
            seconds = time.monotonic() - started
        self.assertEqual(ui.windows(), [], f"run {run}: windows after the exit")
        log = self.log_contents()
        self.assertTrue(holds_only_lines(log), f"run {run}: the log holds a broken line")
        return seconds

    def wait_for_log_lines(self):
        """Rises are being logged (from here the held log can still be read)."""
        path = os.path.join(self.workdir, "Tessivane.log")
        size = os.path.getsize(path)
        wait_until(lambda: os.path.getsize(path) > size, 10, "a rise to be logged")

    @staticmethod
    def wait_for_records(ui, window):
        """Records are coming in: Incoming Data changes."""
        first = ui.text(window, IDC_INCOMING)
        wait_until(lambda: ui.text(window, IDC_INCOMING) not in ("", first),
                   10, "records to come in")

    def wait_for_fresh_records(self):
        """The simulator writes again now that the monitor reads (its list of
        records sent grows): it has kept working through all the reconnects,
        so the runs did not live on what the line held from before."""
        size = os.path.getsize(self.sent_path)
        wait_until(lambda: os.path.getsize(self.sent_path) > size, 10,
                   "the simulator to send records to this run")


class QuitSilentTest(Endings, monitor_case.MonitorTestCase):
    end = quit_button


class QuitStreamingTest(Endings, monitor_case.MonitorTestCase):
    end = quit_button
    streaming = True


class EscapeSilentTest(Endings, monitor_case.MonitorTestCase):
    end = escape_key
    logging_half_the_time = True


class EscapeStreamingTest(Endings, monitor_case.MonitorTestCase):
    end = escape_key
    streaming = True
    logging_half_the_time = True


class CloseBoxSilentTest(Endings, monitor_case.MonitorTestCase):
    end = close_box
    logging_half_the_time = True


class CloseBoxStreamingTest(Endings, monitor_case.MonitorTestCase):
    end = close_box
    streaming = True
    logging_half_the_time = True


if __name__ == "__main__":
    unittest.main()

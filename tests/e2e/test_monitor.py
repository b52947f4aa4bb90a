"""The monitor as a user meets it, under Wine on a virtual display, against
the device simulator on COM1: the first-run prompt, the live boxes, the
logging switch and the log, the Port button, the About box, help, and the
ways the program ends."""

import datetime
import os
import time
import unittest
import zoneinfo

from tests.e2e.monitor_case import LOGGING, MONITOR, NOT_LOGGING, MonitorTestCase, record
from tests.support.log_line import LOG_LINE, holds_only_lines
from tests.support.waits import wait_until
from tests.support.wine import (IDC_COM1, IDC_INCOMING, IDC_PORT, IDC_START_LOGGING,
                                IDC_STOP_LOGGING, IDM_ABOUTBOX, IDOK, VK_ESCAPE, VK_F1, VK_SPACE,
                                Monitor, channel_box)


PORT_NOTICE = "Port Changes do Not Become Effective\nUntil the Next Time the Program is Run."


class FirstRunTest(MonitorTestCase):
    def test_marked_port_is_stored_before_the_window_opens(self):
        with self.running() as (monitor, ui):
            prompt = ui.find("Select Port", IDC_COM1, timeout=20)
            self.assertNotIn("Tessivane", [w.caption for w in ui.windows()])
            ui.check(prompt, IDC_COM1 + 2)  # Com3
            ui.click(prompt, IDOK)
            self.main_window(ui)
            self.assertEqual(self.stored_port(), 2)

    def test_ok_with_nothing_marked_stores_minus_one_and_next_start_asks_nothing(self):
        with self.running() as (monitor, ui):
            ui.click(ui.find("Select Port", IDC_COM1, timeout=20), IDOK)
            ui.close(self.main_window(ui))
            monitor.wait_exit(10)
        self.assertEqual(self.stored_port(), -1)
        with self.running() as (monitor, ui):
            self.main_window(ui)
            self.assertNotIn("Select Port", [w.caption for w in ui.windows()])

    def test_escape_stores_nothing_the_window_opens_and_next_start_asks_again(self):
        for run in range(2):
            with self.running() as (monitor, ui):
                prompt = ui.find("Select Port", IDC_COM1, timeout=20)
                ui.key(prompt, VK_ESCAPE)
                window = self.main_window(ui)
                self.assertEqual(self.button_states(ui, window), NOT_LOGGING)
                self.assertEqual(self.stored_port(), None, f"run {run}")


class LiveDataTest(MonitorTestCase):
    def test_boxes_show_exactly_what_the_device_sent(self):
        sent = [record("01", " 1.5e1 "), record("07", "  12.50"), record("30", "   abc "),
                record("", "  99.99"), record("31", "  31.31"), record("-3", "   -3.0"),
                record(" 5", "    END")]
        with self.device(*(arg for r in sent for arg in ("--record", r))) as device:
            self.plug_in(device)
            with self.running() as (monitor, ui):
                window = self.main_window(ui)
                self.wait_text(ui, window, IDC_INCOMING, sent[-1])
                shown = {channel: ui.text(window, channel_box(channel)) for channel in range(1, 31)}
        expected = {channel: "" for channel in range(1, 31)}
        expected.update({1: " 1.5e1 ", 7: "  12.50", 30: "   abc ", 5: "    END"})
        self.assertEqual(shown, expected)

    def test_stored_minus_one_opens_no_port_and_the_window_stays_usable(self):
        self.store_port(-1)
        with self.running() as (monitor, ui):
            window = self.main_window(ui)
            self.assertNotIn("Select Port", [w.caption for w in ui.windows()])
            ui.click(window, IDC_START_LOGGING)
            self.assertEqual(self.button_states(ui, window), LOGGING)
            ui.click(window, IDC_STOP_LOGGING)
            self.assertEqual(ui.text(window, IDC_INCOMING), "")
            ui.click(window, IDOK)
            monitor.wait_exit(10)


class LoggingTest(MonitorTestCase):
    def test_buttons_and_log_through_start_and_stop(self):
        readings = [("03", v) for v in ("5.0", "6.0", "7.0", "6.5", "8.0")]
        readings += [("", v) for v in ("1", "2", "3")] + [("31", v) for v in ("1", "2", "3")]
        with self.device("--script", "-", live=True) as device:
            self.plug_in(device)
            with self.running() as (monitor, ui):
                window = self.main_window(ui)
                monitor.wait_port_open(device.tty)
                self.assertEqual(self.button_states(ui, window), NOT_LOGGING)
                ui.click(window, IDC_START_LOGGING)
                self.assertEqual(self.button_states(ui, window), LOGGING)
                started = time.time()
                for channel, value in readings:
                    device.send(f"record {record(channel, value)}")
                self.wait_text(ui, window, IDC_INCOMING, record(*readings[-1]))
                ui.click(window, IDC_STOP_LOGGING)
                self.assertEqual(self.button_states(ui, window), NOT_LOGGING)
                device.send(f"record {record('03', '9.0')}")  # a rise while not logging
                self.wait_text(ui, window, channel_box(3), "    9.0")
                ui.click(window, IDOK)
                monitor.wait_exit(10)
                ended = time.time()
        lines = LOG_LINE.findall(self.log_contents())
        self.assertTrue(holds_only_lines(self.log_contents()), "only whole lines")
        self.assertEqual([line[0] for line in lines], [b"03", b"03", b"00"])
        for _, hh, mm, ss, month, day, year in lines:
            stamp = time.mktime((2000 + int(year), int(month), int(day), int(hh), int(mm),
                                 int(ss), 0, 0, -1))
            self.assertTrue(started - 2 <= stamp <= ended + 2)

    def test_log_is_created_empty_and_later_runs_append(self):
        self.store_port(-1)
        with self.running() as (monitor, ui):
            ui.click(self.main_window(ui), IDOK)
            monitor.wait_exit(10)
        self.assertEqual(self.log_contents(), b"")
        # Each logging run in a zone far from UTC (and from the machine's) in
        # which the local clock shows what a wrong clock would not.
        self.addCleanup(self.set_time_zone, self.prefix.env.get("TZ"))
        runs = []
        for wanted in (afternoon, other_date_than_utc):
            zone, start = far_time_zone(wanted, datetime.datetime.now(datetime.timezone.utc))
            time.sleep(max(0.0, (start - datetime.datetime.now(datetime.timezone.utc))
                           .total_seconds()))
            runs.append((zone, *self.log_rises(zone, channel=len(runs) + 1)))
        log = self.log_contents()
        lines = LOG_LINE.findall(log)
        self.assertTrue(holds_only_lines(log), "only whole lines")
        self.assertEqual([line[0] for line in lines], [b"01", b"01", b"02", b"02"],
                         "the first run's lines, then the second's")
        for (zone, started, ended), run_lines in zip(runs, (lines[:2], lines[2:])):
            for line in run_lines:
                self.assertLocalStamp(line, zone, started, ended)

    def set_time_zone(self, zone):
        """TZ for the prefix's next start (None: none). Wine takes the local
        zone from the TZ of its processes, as the C library does; the server
        gets it too, so that nothing in the prefix keeps the old zone."""
        if zone is None:
            self.prefix.env.pop("TZ", None)
        else:
            self.prefix.env["TZ"] = zone
        self.prefix.restart()

    def log_rises(self, zone, channel):
        """One run in the time zone that logs two rises on the channel;
        returns when it started and ended (seconds since the epoch)."""
        self.set_time_zone(zone)
        with self.device("--script", "-", live=True) as device:
            self.plug_in(device)
            with self.running() as (monitor, ui):
                window = self.main_window(ui)
                monitor.wait_port_open(device.tty)
                ui.click(window, IDC_START_LOGGING)
                started = time.time()
                for value in ("1.0", "2.0", "3.0", "4.0"):
                    device.send(f"record {record(f'{channel:02d}', value)}")
                self.wait_text(ui, window, channel_box(channel), "    4.0")
                ended = time.time()
                ui.click(window, IDC_STOP_LOGGING)
                ui.click(window, IDOK)
                monitor.wait_exit(10)
        return started, ended

    def assertLocalStamp(self, line, zone, started, ended):
        """The line's time and date are the zone's local ones at a moment of
        the run (two seconds of slack on either side)."""
        _, hh, mm, ss, month, day, year = (int(field) for field in line)
        stamp = datetime.datetime(2000 + year, month, day, hh, mm, ss,
                                  tzinfo=zoneinfo.ZoneInfo(zone)).timestamp()
        self.assertTrue(started - 2 <= stamp <= ended + 2,
                        f"{line} in {zone}, the run from "
                        f"{datetime.datetime.fromtimestamp(started, zoneinfo.ZoneInfo(zone))}")


# Zones Windows has too, with offsets from UTC-11 to UTC+14, most of them not
# whole hours, so that an error of the hour alone shows in the minutes.
FAR_TIME_ZONES = ["Pacific/Kiritimati", "Pacific/Chatham", "Australia/Eucla", "Asia/Kathmandu",
                  "America/St_Johns", "Pacific/Marquesas", "Pacific/Pago_Pago"]


def afternoon(local, utc):
    """A 12-hour clock shows another hour."""
    return local.hour >= 13


def other_date_than_utc(local, utc):
    return local.date() != utc.date()


# Longer than a logging run takes.
RUN = datetime.timedelta(minutes=3)


def far_time_zone(wanted, now):
    """The first zone of FAR_TIME_ZONES whose local time is as wanted all
    through a run, and when that run may start: now, or where a run from now
    would cross midnight UTC (no zone has another date than UTC all through
    it), once that has passed."""
    for start in (now, now + RUN):
        for zone in FAR_TIME_ZONES:
            if all(wanted(moment.astimezone(zoneinfo.ZoneInfo(zone)), moment)
                   for moment in (start, start + RUN)):
                return zone, start
    raise AssertionError(f"no zone is {wanted.__name__} from {now}")


class PortButtonTest(MonitorTestCase):
    def test_notice_follows_ok_and_escape_and_the_dialog_opens_unmarked(self):
        self.store_port(4)
        with self.running() as (monitor, ui):
            window = self.main_window(ui)
            for ending in ("ok", "escape"):
                with self.subTest(ending=ending):
                    ui.click(window, IDC_PORT)
                    prompt = ui.find("Select Port", IDC_COM1)
                    self.assertEqual([ui.checked(prompt, IDC_COM1 + i) for i in range(8)], [0] * 8)
                    if ending == "ok":
                        ui.check(prompt, IDC_COM1 + 1)  # Com2
                        ui.click(prompt, IDOK)
                    else:
                        ui.key(prompt, VK_ESCAPE)
                    self.assertEqual(ui.answer_box("Tessivane", "OK"), PORT_NOTICE)
                    self.assertEqual(self.stored_port(), 1)
            self.assertEqual(self.button_states(ui, window), NOT_LOGGING)


class AboutAndHelpTest(MonitorTestCase):
    def test_system_menu_ends_with_the_about_item_which_opens_the_about_box(self):
        self.store_port(-1)
        with self.running() as (monitor, ui):
            window = self.main_window(ui)
            separator, about = ui.sysmenu(window)[-2:]
            self.assertTrue(separator.separator)
            self.assertEqual((about.id, about.text), (IDM_ABOUTBOX, "&About Tessivane..."))
            ui.syscommand(window, IDM_ABOUTBOX)
            box = ui.find("About Tessivane", IDOK)
            self.assertIn("Tessivane Version 1.0", [c.text for c in ui.children(box)])
            ui.click(box, IDOK)
            ui.wait_gone(box)
            self.assertEqual(self.button_states(ui, window), NOT_LOGGING)

    def test_f1_asks_the_help_engine_for_a_missing_file_and_the_program_carries_on(self):
        self.store_port(-1)
        with self.running() as (monitor, ui):
            window = self.main_window(ui)
            ui.key(window, VK_F1)
            message = ui.answer_box("ERROR", "No", timeout=20)
            self.assertIn("TESSIVANE.HLP", message.upper())
            ui.click(window, IDC_START_LOGGING)
            self.assertEqual(self.button_states(ui, window), LOGGING)


class HelpInBoxesTest(MonitorTestCase):
    """F1 where the window's own loop never sees the key: in the program's
    message boxes and in the open system menu. Each asks the help engine,
    whose complaint about the missing file is answered; then what was open
    is closed and the program carries on."""

    def port_notice(self, ui, window):
        ui.click(window, IDC_PORT)
        ui.key(ui.find("Select Port", IDC_COM1), VK_ESCAPE)
        return ui.find("Tessivane", without=IDC_INCOMING)

    def log_problem_box(self, ui, window):
        self.assertEqual(ui.click(window, IDC_START_LOGGING), "modal")
        return ui.find("Tessivane", without=IDC_INCOMING)

    def system_menu(self, ui, window):
        ui.key(window, VK_SPACE, "alt")
        wait_until(lambda: any(w.class_name == "#32768" for w in ui.windows()), 5,
                   "the system menu")
        return None

    def test_f1_asks_for_help_in_every_box_and_in_the_system_menu(self):
        self.store_port(-1)
        os.mkdir(os.path.join(self.workdir, "Tessivane.log"))  # the log cannot be opened
        cases = [("the port notice", self.port_notice), ("the log-problem box",
                 self.log_problem_box), ("the system menu", self.system_menu)]
        with self.running() as (monitor, ui):
            window = self.main_window(ui)
            for what, open_it in cases:
                with self.subTest(what):
                    box = open_it(ui, window)
                    ui.key(box or window, VK_F1)
                    message = ui.answer_box("ERROR", "No", timeout=20)
                    self.assertIn("TESSIVANE.HLP", message.upper())
                    time.sleep(1.0)
                    self.assertNotIn("ERROR", [w.caption for w in ui.windows()], "help asked twice")
                    if box is None:
                        ui.key(window, VK_ESCAPE)
                    else:
                        ui.click(box, IDOK)
                        ui.wait_gone(box)
                    self.assertEqual(self.button_states(ui, window), NOT_LOGGING)


    def test_f1_in_the_failed_to_launch_help_box_asks_again(self):
        self.store_port(-1)
        # No help engine to start: every help request fails.
        self.prefix.set_user_value(r"Software\Wine\DllOverrides", "winhlp32.exe", "REG_SZ", "")
        self.addCleanup(self.prefix.run, ["reg", "delete", r"HKCU\Software\Wine\DllOverrides",
                                          "/v", "winhlp32.exe", "/f"])
        with self.running() as (monitor, ui):
            window = self.main_window(ui)
            ui.key(window, VK_F1)
            first = ui.find("Tessivane", without=IDC_INCOMING)
            self.assertEqual(ui.message_text(first), "Failed to launch help.")
            ui.key(first, VK_F1)
            second = wait_until(
                lambda: next((w.hwnd for w in ui.windows() if w.caption == "Tessivane"
                              and w.hwnd not in (window, first)), None), 10, "a second box")
            self.assertEqual(ui.message_text(second), "Failed to launch help.")
            for box in (second, first):
                ui.click(box, IDOK)
                ui.wait_gone(box)
            self.assertEqual(self.button_states(ui, window), NOT_LOGGING)


class EndingTest(MonitorTestCase):
    """Each way of ending works while records stream in, and the process is
    gone within a second, also while logging (where Quit is disabled)."""

    def end_while_streaming(self, end, logging):
        with self.device("--generate", "0", "--pace", "fast") as device:
            self.plug_in(device)
            with self.running() as (monitor, ui):
                window = self.main_window(ui)
                monitor.wait_port_open(device.tty)
                if logging:
                    ui.click(window, IDC_START_LOGGING)
                end(ui, window)
                self.assertLess(monitor.wait_exit(10), 1.0)
        self.assertEqual(len(self.log_contents()) % 22, 0)

    def test_quit(self):
        self.end_while_streaming(lambda ui, w: ui.click(w, IDOK), logging=False)

    def test_escape_while_logging(self):
        self.end_while_streaming(lambda ui, w: ui.key(w, VK_ESCAPE), logging=True)

    def test_close_box_while_logging(self):
        self.end_while_streaming(lambda ui, w: ui.close(w), logging=True)


class UnusableLogTest(MonitorTestCase):
    def test_second_instance_is_told_once_per_press_that_its_log_is_held(self):
        self.store_port(-1)
        with self.running() as (first, ui):
            first_window = self.main_window(ui)
            with Monitor(self.prefix, MONITOR, self.workdir, restart_prefix=False) as second:
                self.assertNotEqual(second.pid, first.pid)
                second_window = wait_until(
                    lambda: next((w.hwnd for w in ui.windows() if w.hwnd != first_window
                                  and w.caption == "Tessivane"), None), 20, "a second window")
                ui.click(second_window, IDC_START_LOGGING)
                message = ui.answer_box("Tessivane", "OK")
                self.assertIn(os.path.join("Tessivane.log"), message)
                self.assertEqual(self.button_states(ui, second_window), NOT_LOGGING)
                ui.click(first_window, IDC_START_LOGGING)
                self.assertEqual(self.button_states(ui, first_window), LOGGING)
                self.assertEqual([w.caption for w in ui.windows()].count("Tessivane"), 2)


if __name__ == "__main__":
    unittest.main()

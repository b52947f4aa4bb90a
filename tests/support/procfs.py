"""What /proc tells of a process: its state, processor time, resident size,
open files, and
which process of a Wine prefix runs a given Windows program."""

import os
import re

from tests.support.waits import HarnessError, wait_until


def read_proc(pid, name):
    """The bytes of /proc/<pid>/<name>, or None when there is no such process."""
    try:
        with open(f"/proc/{pid}/{name}", "rb") as file:
            return file.read()
    except OSError:
        return None


def process_state(pid):
    """The state letter of /proc/<pid>/stat, or None if there is no such process."""
    stat = read_proc(pid, "stat")
    return stat[stat.rindex(b")") + 2:].split()[0].decode() if stat else None


def is_running(pid):
    return process_state(pid) not in (None, "Z", "X")


def cpu_seconds(pid):
    """User plus system time of a process, all its threads included (or of
    one thread, given as "pid/task/tid")."""
    stat = read_proc(pid, "stat")
    if stat is None:
        raise HarnessError(f"process {pid} is gone")
    fields = stat[stat.rindex(b")") + 2:].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def resident_kib(pid):
    """The process's resident size (VmRSS) in KiB."""
    match = re.search(rb"^VmRSS:\s+(\d+) kB", read_proc(pid, "status") or b"", re.MULTILINE)
    if not match:
        raise HarnessError(f"no resident size for process {pid}")
    return int(match.group(1))


def open_files(pid):
    """The targets of a process's open file descriptors."""
    targets = []
    try:
        entries = os.listdir(f"/proc/{pid}/fd")
    except OSError:
        return targets
    for entry in entries:
        try:
            targets.append(os.readlink(f"/proc/{pid}/fd/{entry}"))
        except OSError:
            pass
    return targets


def wait_holds_tty(pid, tty_path, timeout, who):
    """Waits until the process holds the tty open."""
    tty = os.path.realpath(tty_path)
    wait_until(lambda: tty in open_files(pid), timeout, f"{who} to open {tty}")


def pids():
    return [int(entry) for entry in os.listdir("/proc") if entry.isdigit()]


def in_prefix(pid, prefix_path):
    """Whether the process runs in (or serves) the Wine prefix."""
    environ = read_proc(pid, "environ")
    return bool(environ) and f"WINEPREFIX={prefix_path}".encode() in environ.split(b"\0")


def windows_program_name(pid):
    """The lower-case file name a Wine process runs (argv[0] is the Windows
    path of its exe), or None."""
    cmdline = read_proc(pid, "cmdline")
    if not cmdline:
        return None
    argv0 = cmdline.split(b"\0")[0].decode(errors="replace").strip()
    return re.split(r"[\\/]", argv0)[-1].lower()


def find_windows_process(prefix_path, exe_name, passed_over=()):
    """The pid of a running process of the prefix whose program is exe_name
    (case aside), other than those in passed_over; None when there is none."""
    name = exe_name.lower()
    for pid in pids():
        if (pid not in passed_over and windows_program_name(pid) == name
                and is_running(pid) and in_prefix(pid, prefix_path)):
            return pid
    return None


def find_wineserver(prefix_path):
    """The pid of the Wine server of the prefix, or None."""
    for pid in pids():
        comm = read_proc(pid, "comm") or b""
        if comm.startswith(b"wineserver") and is_running(pid) and in_prefix(pid, prefix_path):
            return pid
    return None

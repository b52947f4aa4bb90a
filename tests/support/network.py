"""A network of hosts on this machine: one network namespace a host, each
with an uplink joined to one bridge in a switch namespace of its own, so no
packet of the test reaches this machine's own network. Each namespace lives
as long as the process that holds it: when the holders end (also killed),
the namespaces, links and bridge go with them.

A host's uplink can be cut (nftables drops every packet on it) and slowed
(its link moved onto a bridge that leads through vde_switch and wirefilter,
which delay each packet: this kernel has no netem). Needs root."""

import os
import shutil
import subprocess
import tempfile

from tests.support.local_server import LocalServer
from tests.support.processes import GROUP, run_bounded, stop_process
from tests.support.waits import HarnessError, wait_until

SUBNET = "198.18.0"  # the range kept for benchmarks of networks, inside our namespaces only
BRIDGE = "fleet0"
UPLINK = "uplink"


def available():
    """None when the network can be made here, else why not."""
    if os.geteuid() != 0:
        return "needs root, for network namespaces"
    for tool in ("unshare", "nsenter", "ip", "nft", "vde_switch", "wirefilter"):
        if not shutil.which(tool):
            return f"{tool} is not installed (scripts/install-deps.sh)"
    return None


class Network(LocalServer):
    """hosts: names; host i gets SUBNET.(i+1). Use as a context manager."""

    def __init__(self, hosts):
        self.addresses = {name: f"{SUBNET}.{index + 1}" for index, name in enumerate(hosts)}
        self.folder = tempfile.mkdtemp(prefix="tessivane-fleet-net-")
        self.holders = {}
        self._slowed = {}
        self._helpers = []

    def _hold(self, name):
        holder = subprocess.Popen(["unshare", "--net", "--", "sleep", "infinity"],
                                  stdin=subprocess.DEVNULL, **GROUP)
        self.holders[name] = holder
        wait_until(
            lambda: os.readlink(f"/proc/{holder.pid}/ns/net") != os.readlink("/proc/self/ns/net"),
            10, f"the namespace of {name}")
        self.run(name, "ip", "link", "set", "lo", "up")

    def start(self):
        self._hold("switch")
        self.run("switch", "ip", "link", "add", BRIDGE, "type", "bridge")
        self.run("switch", "ip", "link", "set", BRIDGE, "up")
        for index, (name, address) in enumerate(self.addresses.items()):
            self._hold(name)
            port = f"sw{index}"
            self.run("switch", "ip", "link", "add", port, "type", "veth", "peer", "name", UPLINK,
                     "netns", str(self.holders[name].pid))
            self.run("switch", "ip", "link", "set", port, "master", BRIDGE, "up")
            self.run(name, "ip", "addr", "add", f"{address}/24", "dev", UPLINK)
            self.run(name, "ip", "link", "set", UPLINK, "up")
        # Static neighbours: no ARP to time out while a link is cut or slow.
        macs = {name: self._mac(name) for name in self.addresses}
        for name in self.addresses:
            for other, address in self.addresses.items():
                if other != name:
                    self.run(name, "ip", "neigh", "replace", address, "lladdr", macs[other],
                             "dev", UPLINK, "nud", "permanent")

    def _mac(self, name):
        fields = self.run(name, "ip", "-o", "link", "show", UPLINK).split()
        return fields[fields.index("link/ether") + 1]

    def enter(self, name):
        """The command prefix that runs a command in host name's namespace."""
        return ["nsenter", f"--net=/proc/{self.holders[name].pid}/ns/net", "--"]

    def run(self, name, *command, timeout=30, stdin=None):
        status, out, error = run_bounded([*self.enter(name), *command], timeout, input=stdin)
        if status != 0:
            raise HarnessError(f"{name}: {' '.join(command)}: {error.strip()}")
        return out

    def cut(self, name):
        """Every packet in or out of the host's uplink dropped, as a broken line."""
        rules = (f"table inet fleet_cut {{\n"
                 f"  chain in {{ type filter hook input priority 0; iifname {UPLINK} drop; }}\n"
                 f"  chain out {{ type filter hook output priority 0; oifname {UPLINK} drop; }}\n"
                 "}\n")
        self.run(name, "nft", "-f", "-", stdin=rules)

    def mend(self, name):
        self.run(name, "nft", "delete", "table", "inet", "fleet_cut")

    def slow(self, name, delay_ms, jitter_ms):
        """The host's link through wirefilter: each packet delayed delay_ms
        plus or minus jitter_ms, both ways. The host's connections stay up."""
        index = list(self.addresses).index(name)
        port, slow_bridge, near, far = f"sw{index}", f"slow{index}", f"vA{index}", f"vB{index}"
        if name not in self._slowed:
            sockets = os.path.join(self.folder, f"vde{index}")
            self.run("switch", "ip", "link", "add", slow_bridge, "type", "bridge")
            self.run("switch", "ip", "link", "set", slow_bridge, "up")
            log = open(os.path.join(self.folder, f"vde{index}.log"), "wb")
            self._helpers.append(subprocess.Popen(
                [*self.enter("switch"), "sh", "-c",
                 f"sleep infinity | exec vde_switch --hub --tap {near} --sock {sockets}"],
                stdin=subprocess.DEVNULL, stdout=log, stderr=log, **GROUP))
            wait_until(lambda: self._has_link(near), 10, f"vde_switch's tap {near}")
            self._helpers.append(subprocess.Popen(
                [*self.enter("switch"), "sh", "-c",
                 f"sleep infinity | exec wirefilter -v {sockets}:tap://{far} "
                 f"-d {delay_ms}+{jitter_ms}"],
                stdin=subprocess.DEVNULL, stdout=log, stderr=log, **GROUP))
            wait_until(lambda: self._has_link(far), 10, f"wirefilter's tap {far}")
            log.close()
            self.run("switch", "ip", "link", "set", near, "master", slow_bridge, "up")
            self.run("switch", "ip", "link", "set", far, "master", BRIDGE, "up")
            self._slowed[name] = slow_bridge
        self.run("switch", "ip", "link", "set", port, "master", self._slowed[name])

    def unslow(self, name):
        index = list(self.addresses).index(name)
        self.run("switch", "ip", "link", "set", f"sw{index}", "master", BRIDGE)

    def _has_link(self, link):
        return run_bounded([*self.enter("switch"), "ip", "link", "show", link], 10)[0] == 0

    def __exit__(self, *exc):
        for helper in self._helpers:
            stop_process(helper)
        for holder in self.holders.values():
            stop_process(holder)
        shutil.rmtree(self.folder, ignore_errors=True)

"""What the tests' own servers (a broker, Prometheus) share: a spare port of
127.0.0.1, and a context that stops what was started also when starting
fails."""

import socket

LOCALHOST = "127.0.0.1"

_handed_out = set()


def spare_port():
    """A port of 127.0.0.1 that nothing listens on now, and not one handed
    out before: the system may offer a probed port again."""
    while True:
        with socket.socket() as probe:
            probe.bind((LOCALHOST, 0))
            port = probe.getsockname()[1]
        if port not in _handed_out:
            _handed_out.add(port)
            return port


class LocalServer:
    """A server the test starts on entering and stops on leaving; start()
    and __exit__() are the server's own."""

    def __enter__(self):
        try:
            self.start()
        except BaseException:
            self.__exit__(None, None, None)
            raise
        return self

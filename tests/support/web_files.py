"""What a protected metrics endpoint needs, made for a test in its folder:
a certificate authority of its own, the server's certificate for
127.0.0.1 and a client's (openssl), a bcrypt hash of a password (the
system's crypt, as Python's crypt module reaches it), a web configuration
file for tessivane-log --web-config, and a Prometheus scrape job for it."""

import json
import os
import warnings

from tests.support.processes import run_bounded

with warnings.catch_warnings():
    warnings.simplefilter("ignore", DeprecationWarning)
    import crypt

PASSWORD = "correct horse battery staple"
USER = "prometheus"


def _openssl(folder, *args):
    run_bounded(["openssl", *args], 30, cwd=folder, check=True)


def _key_and_request(folder, name, subject):
    _openssl(folder, "req", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1",
             "-nodes", "-keyout", f"{name}.key", "-out", f"{name}.csr", "-subj", subject)


class WebFiles:
    def __init__(self, folder):
        """Makes the authority, the server's and the client's certificates."""
        self.folder = folder
        _openssl(folder, "req", "-x509", "-newkey", "ec", "-pkeyopt",
                 "ec_paramgen_curve:prime256v1", "-nodes", "-keyout", "ca.key", "-out", "ca.pem",
                 "-days", "2", "-subj", "/CN=tessivane test authority")
        with open(os.path.join(folder, "server.ext"), "w") as file:
            file.write("subjectAltName=IP:127.0.0.1\n")
        for name, extra in (("server", ["-extfile", "server.ext"]), ("client", [])):
            _key_and_request(folder, name, f"/CN={name}")
            _openssl(folder, "x509", "-req", "-in", f"{name}.csr", "-CA", "ca.pem", "-CAkey",
                     "ca.key", "-CAcreateserial", "-out", f"{name}.pem", "-days", "2", *extra)
        self.hash = crypt.crypt(PASSWORD, crypt.mksalt(crypt.METHOD_BLOWFISH, rounds=1 << 10))

    def path(self, name):
        return os.path.join(self.folder, name)

    def web_config(self, name="web.yml", client_auth="RequireAndVerifyClientCert"):
        """A web configuration with TLS, client certificates and one user."""
        with open(self.path(name), "w") as file:
            file.write("tls_server_config:\n"
                       f"  cert_file: {self.path('server.pem')}\n"
                       f"  key_file: {self.path('server.key')}\n"
                       f"  client_ca_file: {self.path('ca.pem')}\n"
                       f"  client_auth_type: {client_auth}\n"
                       f"basic_auth_users:\n  {USER}: '{self.hash}'\n")
        return self.path(name)

    def scrape_job(self, job, targets, password=PASSWORD):
        """A scrape job (YAML, indented for scrape_configs) over https with
        the authority, the client's certificate and basic auth."""
        password_file = self.path(f"{job}.password")
        with open(password_file, "w") as file:
            file.write(password)
        return (f"  - job_name: {job}\n    scheme: https\n"
                f"    tls_config: {{ca_file: {self.path('ca.pem')}, "
                f"cert_file: {self.path('client.pem')}, key_file: {self.path('client.key')}}}\n"
                f"    basic_auth: {{username: {USER}, password_file: {password_file}}}\n"
                f"    static_configs:\n      - targets: {json.dumps(targets)}\n")

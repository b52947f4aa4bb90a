// --web-config FILE: the metrics endpoint's TLS and basic auth, in the web
// configuration format Prometheus's exporters take (the exporter toolkit's).
#pragma once

#include <map>
#include <string>

namespace tessivane {

// Which client certificates TLS asks for; the exporter toolkit's names.
enum class ClientAuth { None, VerifyIfGiven, RequireAndVerify };

struct WebConfig {
    // TLS: empty certFile for plain HTTP.
    std::string certFile;
    std::string keyFile;
    std::string clientCaFile;  // empty: no client certificates
    ClientAuth clientAuth = ClientAuth::None;
    bool tls13Only = false;  // min_version TLS13; TLS 1.2 at least otherwise
    // User name to bcrypt hash; empty: no basic auth.
    std::map<std::string, std::string> users;

    bool tls() const { return !certFile.empty(); }
};

// The file's settings; throws std::runtime_error with one line that says
// what is wrong: a file that cannot be read or parsed, a key not understood
// here, a weak setting (TLS before 1.2, a password hash that is not bcrypt
// or of a cost below 10, basic auth without TLS, a client certificate
// asked for and not verified).
WebConfig readWebConfig(const std::string& path);

}  // namespace tessivane

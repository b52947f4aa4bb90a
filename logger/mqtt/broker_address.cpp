/*
 * Turns a broker URL into host, port and TLS flag, and back into text. Parsing takes off the
 * scheme, refuses what may not follow it, splits host from port and fills in the scheme's default
 * port where none is given. It returns "" or the first problem, and writes to address as it goes,
 * so after a problem address may be partly changed.
 */
#include "logger/mqtt/broker_address.h"

#include <charconv>

namespace tessivane {

namespace {

constexpr int kPlainPort = 1883;
constexpr int kTlsPort = 8883;

bool startsWith(const std::string& text, const std::string& start) {
    return text.compare(0, start.size(), start) == 0;
}

// Returns false unless text is a port number.
bool parsePort(const std::string& text, int& port) {
    const char* end = text.data() + text.size();
    // from_chars stops at the first character that does not fit, so "1883x" fails the test against
    // end, and a number too large for int sets ec. A minus sign is accepted here but fails the
    // range test.
    const std::from_chars_result result = std::from_chars(text.data(), end, port);
    return !text.empty() && result.ptr == end && result.ec == std::errc() && port >= 1 &&
           port <= 65535;
}

}  // namespace

std::string BrokerAddress::text() const {
    const bool v6 = host.find(':') != std::string::npos;
    return (tls ? "mqtts://" : "mqtt://") + (v6 ? "[" + host + "]" : host) + ":" +
           std::to_string(port);
}

std::string parseBrokerAddress(const std::string& text, BrokerAddress& address) {
    std::string rest;
    if (startsWith(text, "mqtt://")) {
        rest = text.substr(7);
        address.tls = false;
    } else if (startsWith(text, "mqtts://")) {
        rest = text.substr(8);
        address.tls = true;
    } else {
        return "is not mqtt://HOST[:PORT] or mqtts://HOST[:PORT]";
    }
    if (rest.find('@') != std::string::npos)
        return "holds a user name; credentials go in a file (--mqtt-auth)";
    if (rest.find_first_of("/?#") != std::string::npos) return "has more than HOST[:PORT]";
    std::string port;
    if (startsWith(rest, "[")) {
        const size_t close = rest.find(']');
        if (close == std::string::npos) return "has an IPv6 address without its ']'";
        // For "[::1]:1884" close is 4, so the host is the 3 characters "::1" and the port starts
        // at close + 2.
        address.host = rest.substr(1, close - 1);
        if (close + 1 < rest.size()) {
            if (rest[close + 1] != ':') return "has something after the IPv6 address";
            port = rest.substr(close + 2);
            if (port.empty()) return "has a ':' without a port";
        }
    } else {
        // The first colon, so an IPv6 address without brackets fails: "fe80::1" leaves ":1" as the
        // port, which parsePort refuses.
        const size_t colon = rest.find(':');
        address.host = rest.substr(0, colon);
        if (colon != std::string::npos) {
            port = rest.substr(colon + 1);
            if (port.empty()) return "has a ':' without a port";
        }
    }
    if (address.host.empty()) return "names no host";
    // An empty port here means that there was no colon, as both branches refuse a colon with
    // nothing after it.
    if (port.empty()) {
        address.port = address.tls ? kTlsPort : kPlainPort;
    } else if (!parsePort(port, address.port)) {
        return "has a port that is not a number from 1 to 65535";
    }
    return "";
}

}  // namespace tessivane

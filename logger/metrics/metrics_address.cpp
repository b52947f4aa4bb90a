/*
 * Splits the address at its last colon, then checks the port and the host in turn, returning the
 * first problem found as the end of a sentence.
 */
#include "logger/metrics/metrics_address.h"

#include <arpa/inet.h>

namespace tessivane {

std::string metricsAddressProblem(const std::string& address) {
    // The last colon, since an IPv6 host has its own: "[::1]:9100" gives "[::1]" and "9100".
    const std::size_t colon = address.rfind(':');
    if (colon == std::string::npos) return "is not ADDR:PORT";
    const std::string host = address.substr(0, colon);
    const std::string port = address.substr(colon + 1);
    // The digit and length tests come first, so that std::stoi sees at most 99999 and cannot
    // throw.
    if (port.empty() || port.size() > 5 || port.find_first_not_of("0123456789") != port.npos ||
        std::stoi(port) < 1 || std::stoi(port) > 65535)
        return "has no port from 1 to 65535 after its last ':'";
    unsigned char bytes[16];
    const bool bracketed = host.size() > 2 && host.front() == '[' && host.back() == ']';
    if (bracketed ? inet_pton(AF_INET6, host.substr(1, host.size() - 2).c_str(), bytes) == 1
                  : inet_pton(AF_INET, host.c_str(), bytes) == 1)
        return "";
    return "has no IPv4 address, nor an IPv6 one in brackets, before the port";
}

}  // namespace tessivane

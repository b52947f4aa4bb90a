// Where the broker is: mqtt://HOST[:PORT] or mqtts://HOST[:PORT] (TLS).
#pragma once

#include <string>

namespace tessivane {

struct BrokerAddress {
    std::string host;  // without the brackets of an IPv6 address
    int port = 0;
    bool tls = false;

    // "mqtts://host:port", for what the program tells the user.
    std::string text() const;
};

// Returns what is wrong with text, or "" with address filled in. The
// default ports are 1883 and, with TLS, 8883.
std::string parseBrokerAddress(const std::string& text, BrokerAddress& address);

}  // namespace tessivane

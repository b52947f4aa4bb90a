// The command line of tessivane-log.
#pragma once

#include <optional>
#include <string>

#include "logger/metrics/web_config.h"
#include "logger/mqtt/mqtt_options.h"

namespace tessivane {

struct Options {
    std::string port = "/dev/ttyUSB0";
    std::string logPath = "Tessivane.log";
    std::string readingsPath;  // empty: no readings file
    // The name this device goes by outside the program (metrics, topics):
    // --device, else the port path's last part, such as a udev link's name,
    // with '_' for each byte a name cannot hold.
    std::string device;
    std::string metricsAddress;  // empty: no metrics endpoint
    std::string webConfigPath;   // --web-config; empty: plain HTTP, no auth
    WebConfig web;               // as read from it
    bool logging = true;
    bool quiet = false;
    bool list = false;
    MqttOptions mqtt;
};

// The options, or the exit status when the program ends here: 0 after
// --help or --version (printed on stdout), 2 after one line on stderr that
// says what is wrong with the arguments.
struct Parsed {
    std::optional<Options> options;
    int exitStatus = 0;
};

Parsed parseOptions(int argc, const char* const argv[]);

}  // namespace tessivane

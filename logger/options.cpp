/*
 * Turns the arguments into one Options in steps that build on each other. describe() ties each
 * option to a field, the parse fills those fields and runs the checks, and parseOptions then
 * derives what depends on several of them: the logging state, the device's name, the web
 * configuration and the MQTT settings. The first step that fails prints its line and ends the work
 * with no options.
 */
#include "logger/options.h"

#include <CLI/CLI.hpp>
#include <filesystem>
#include <iostream>
#include <stdexcept>

#include "formats/device_name.h"
#include "logger/metrics/metrics_address.h"
#include "tessivane_version.h"

namespace tessivane {

namespace {

const std::string kVersion = "tessivane-log " TESSIVANE_VERSION;

// Returns a phrase without a subject, so that the caller can put "the name" before it.
std::string deviceNameProblem(const std::string& name) {
    if (name.empty()) return "is empty";
    // Taken as unsigned char so that a byte above 0x7F reaches fitsDeviceName as a positive value.
    for (const unsigned char c : name) {
        if (!fitsDeviceName(c))
            return "holds a blank, a control byte, a byte above 0x7E, '/', '+' or '#'";
    }
    return "";
}

// The port path's last part, each byte a name cannot hold as '_'.
std::string defaultDeviceName(const std::string& port) {
    // For /dev/serial/by-id/usb-x the last part is usb-x; a path that ends in a slash has an empty
    // one, which parseOptions refuses.
    return fittedName(std::filesystem::path(port).filename().string());
}

// The parser keeps references to options and noLog and writes through them during the parse, so
// both must outlive it. A default shown in the help is read here, from the value the field holds
// at this moment.
void describe(CLI::App& app, Options& options, bool& noLog) {
    app.add_option("-p,--port", options.port,
                   "serial device: /dev/ttyUSB0, /dev/serial/by-id/..., any tty path")
        ->type_name("PATH")
        ->capture_default_str()
        ->check([](const std::string& path) { return path.empty() ? "empty path" : ""; });
    app.add_option("-l,--log", options.logPath, "event log, appended to")
        ->type_name("FILE")
        ->capture_default_str();
    app.add_option("-r,--readings", options.readingsPath,
                   "also append every record to this CSV file")
        ->type_name("FILE.csv");
    app.add_option("-d,--device", options.device,
                   "the device's name in metrics and topics (default: the port's last part)")
        ->type_name("NAME")
        ->check([](const std::string& name) {
            const std::string problem = deviceNameProblem(name);
            // An empty string tells the parser that the value passed; any other text becomes its
            // error message.
            return problem.empty() ? problem : "the name " + problem;
        });
    app.add_option("--metrics", options.metricsAddress,
                   "serve Prometheus metrics on http://ADDR:PORT/metrics, ADDR an IPv4 "
                   "address such as 127.0.0.1:9464")
        ->type_name("ADDR:PORT")
        ->check([](const std::string& address) {
            const std::string problem = metricsAddressProblem(address);
            return problem.empty() ? problem : "the address " + problem;
        });
    app.add_option("--web-config", options.webConfigPath,
                   "the metrics endpoint's TLS and basic auth, in the web configuration format "
                   "of Prometheus's exporters")
        ->type_name("FILE")
        ->needs("--metrics");
    app.add_flag("--no-log", noLog, "start with logging off");
    app.add_flag("-q,--quiet", options.quiet,
                 "no screen, and on standard error only what went wrong, and when it is over");
    app.add_flag("--list", options.list, "list the serial ports present and end");
    addMqttOptions(app, options.mqtt);
    app.set_version_flag("-V,--version", kVersion);
}

}  // namespace

Parsed parseOptions(int argc, const char* const argv[]) {
    CLI::App app("Shows and logs the utilization device's channels read from a serial line.",
                 "tessivane-log");
    Options options;
    bool noLog = false;
    describe(app, options, noLog);
    try {
        // Help and version leave the parse as exceptions too, of types derived from ParseError.
        // Their handlers must stand before its own, or --help would be reported as a mistake with
        // status 2.
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        std::cout << app.help();
        return {};
    } catch (const CLI::CallForVersion&) {
        std::cout << kVersion << "\n";
        return {};
    } catch (const CLI::ParseError& error) {
        std::cerr << "tessivane-log: " << error.what() << " (see tessivane-log --help)\n";
        return {std::nullopt, 2};
    }
    // The flag can say no more than "off", hence the separate variable, turned over here.
    options.logging = !noLog;
    // Filled in before the MQTT options are completed, since they take the device's name.
    if (options.device.empty()) options.device = defaultDeviceName(options.port);
    if (options.device.empty()) {
        std::cerr << "tessivane-log: the port's path ends in no name; give the device a name "
                     "with --device\n";
        return {std::nullopt, 2};
    }
    if (!options.webConfigPath.empty()) {
        try {
            options.web = readWebConfig(options.webConfigPath);
        } catch (const std::runtime_error& error) {
            std::cerr << "tessivane-log: --web-config " << options.webConfigPath << ": "
                      << error.what() << "\n";
            return {std::nullopt, 2};
        }
    }
    const std::string mqttProblem =
        completeMqttOptions(options.mqtt, options.device, topicHostName());
    if (!mqttProblem.empty()) {
        std::cerr << "tessivane-log: " << mqttProblem << " (see tessivane-log --help)\n";
        return {std::nullopt, 2};
    }
    return {options, 0};
}

}  // namespace tessivane

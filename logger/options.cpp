#include "logger/options.h"

#include <CLI/CLI.hpp>
#include <iostream>

#include "tessivane_version.h"

namespace tessivane {

namespace {

constexpr const char* kVersion = "tessivane-log " TESSIVANE_VERSION;

void describe(CLI::App& app, Options& options, bool& noLog) {
    app.add_option("-p,--port", options.port,
                   "serial device: /dev/ttyUSB0, /dev/serial/by-id/..., any tty path")
        ->type_name("PATH")
        ->capture_default_str();
    app.add_option("-l,--log", options.logPath, "event log, appended to")
        ->type_name("FILE")
        ->capture_default_str();
    app.add_option("-r,--readings", options.readingsPath,
                   "also append every record to this CSV file")
        ->type_name("FILE.csv");
    app.add_flag("--no-log", noLog, "start with logging off");
    app.add_flag("-q,--quiet", options.quiet,
                 "no screen, and on standard error only what went wrong");
    app.add_flag("--list", options.list, "list the serial ports present and end");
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
    options.logging = !noLog;
    return {options, 0};
}

}  // namespace tessivane

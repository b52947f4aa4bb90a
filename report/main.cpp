// tessivane-report: turns event logs (and readings files) into one HTML page.
#include <CLI/CLI.hpp>

#include <cctype>
#include <cstdio>

#include "formats/civil_date.h"
#include "report/files/report_error.h"
#include "report/run/command_line.h"
#include "report/run/run_open_metrics.h"
#include "report/run/run_report.h"
#include "tessivane_version.h"

namespace {

constexpr const char* kName = "tessivane-report";
// Joined by the preprocessor's string pasting, so TESSIVANE_VERSION has to be a string literal.
constexpr const char* kVersion = "tessivane-report " TESSIVANE_VERSION;

// Two digits at text[at], at most most; -1 if they are none.
int twoDigits(const std::string& text, std::size_t at, int most) {
    // The length is tested first, so both characters exist when they are read. The casts matter
    // because isdigit is undefined for negative char values.
    if (text.size() < at + 2 || !std::isdigit(static_cast<unsigned char>(text[at])) ||
        !std::isdigit(static_cast<unsigned char>(text[at + 1])))
        return -1;
    const int number = (text[at] - '0') * 10 + (text[at + 1] - '0');
    // An hour of 24 or a second of 60 is refused here just like a letter.
    return number <= most ? number : -1;
}

// Checks a YYYY-MM-DD day, or a moment of it as YYYY-MM-DDTHH:MM[:SS], and
// stores its day number and second; a day alone keeps its whole day.
std::function<std::string(const std::string&)> momentInto(int& day, int& second, bool last) {
    // CLI11 takes an empty string as accepted and any other as the error message. The lambda holds
    // references, so day and second must live until the parse is over.
    return [&day, &second, last](const std::string& text) -> std::string {
        const std::string problem =
            "not a day as YYYY-MM-DD or a moment as YYYY-MM-DDTHH:MM[:SS]: ";
        const std::optional<int> parsed = tessivane::parseIsoDay(text.substr(0, 10));
        if (!parsed) return problem + text;
        // Stored before the time is checked. If the time then proves wrong, the parse fails and
        // main leaves before the options are used.
        day = *parsed;
        if (text.size() == 10) {
            // A day alone as the upper bound reaches to its last second, as the lower bound it
            // starts at 0.
            second = last ? tessivane::report::kLastSecondOfDay : 0;
            return "";
        }
        // In 2024-05-06T07:08:09 the hour stands at 11, the minute at 14 and the second at 17,
        // which gives 25689. Text that is too short yields -1.
        const int hour = twoDigits(text, 11, 23), minute = twoDigits(text, 14, 59);
        const bool seconds = text.size() == 19;
        const int secondOfMinute = seconds ? twoDigits(text, 17, 59) : 0;
        // The length comes first in this condition, so the separators are only looked up in text
        // of 16 or 19 characters.
        if ((text.size() != 16 && !seconds) || text[10] != 'T' || text[13] != ':' ||
            (seconds && text[16] != ':') || hour < 0 || minute < 0 || secondOfMinute < 0)
            return problem + text;
        // Without seconds the moment is the minute's first second: 12:30 is stored as 45000, also
        // for --to.
        second = hour * 3600 + minute * 60 + secondOfMinute;
        return "";
    };
}

// Binds each option to a variable of the caller, which the parse fills in later; all of them must
// outlive it.
void describe(CLI::App& app, tessivane::report::ReportOptions& options, std::string& from,
              std::string& to, std::vector<std::string>& labels) {
    app.footer(
        "The log writes local time without a zone and two-digit years: a year yy is read as 20yy "
        "(--century 19 reads it as 19yy) from the first log line on, and lines that step from "
        "December 99 to January 00 in the logs' order are consecutive years.\nWith --openmetrics "
        "the files named are readings files, and their values go to OUT for promtool tsdb "
        "create-blocks-from openmetrics, in place of the page.\nExit status: 0 the page (or OUT) "
        "was written, 1 a file could not be read or written, or no line of the inputs was "
        "understood, 2 bad arguments.");
    // A log named /data/m1.log is a file, not the option /data.
    app.allow_windows_style_options(false);
    app.add_option("LOG", options.logs, "Tessivane.log files (readings files with --openmetrics)")
        ->required();
    // One value per use, so that in "--readings a.csv m1.log" the second name remains a LOG.
    // TakeAll gathers the values of repeated uses.
    app.add_option("--readings", options.readings, "a readings file (CSV); may be given again")
        ->type_name("FILE.csv")
        ->expected(1)
        ->allow_extra_args(false)
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
    // The check does the real work by filling options.days; the string from only gives the option
    // a place for its text.
    app.add_option("--from", from, "only days from this one on (or from this moment on)")
        ->type_name("YYYY-MM-DD[THH:MM[:SS]]")
        ->check(momentInto(options.days.from, options.days.fromSecond, false));
    app.add_option("--to", to, "only days up to this one (or up to this second)")
        ->type_name("YYYY-MM-DD[THH:MM[:SS]]")
        ->check(momentInto(options.days.to, options.days.toSecond, true));
    // The pointers to these three options are kept because --openmetrics names them as excluded.
    CLI::Option* page =
        app.add_option("-o,--output", options.output, "the page to write")->capture_default_str();
    CLI::Option* csv = app.add_option("--csv", options.csv,
                                      "also write the log as CSV (channel, local ISO 8601 time)")
                           ->type_name("FILE");
    CLI::Option* century =
        app.add_option("--century", options.century, "the century of the first log line's year")
            ->capture_default_str()
            ->check(CLI::Range(0, 99));
    // Only options really given on the command line clash, so the default page name does no harm
    // here.
    CLI::Option* openMetrics =
        app.add_option("--openmetrics", options.openMetrics,
                       "write the readings' values as OpenMetrics with timestamps, for promtool, "
                       "in place of the page")
            ->type_name("OUT")
            ->excludes(page, csv, century);
    // Given without --openmetrics this is an argument error, rather than a name that is silently
    // ignored.
    app.add_option("--device", options.device,
                   "with --openmetrics: the device label (default: from the file's name)")
        ->type_name("NAME")
        ->check([](const std::string& name) { return name.empty() ? "an empty name" : ""; })
        ->needs(openMetrics);
    app.add_option("--label", labels,
                   "with --openmetrics: a label for every sample (as the scrape adds: job, "
                   "instance, ...); may be given again")
        ->type_name("NAME=VALUE")
        ->expected(1)
        ->allow_extra_args(false)
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll)
        ->check([](const std::string& text) {
            // main splits each label at its equals sign and relies on this check for there being
            // one.
            return text.find('=') == std::string::npos ? "not NAME=VALUE: " + text : "";
        })
        ->needs(openMetrics);
    app.set_version_flag("-V,--version", kVersion);
}

}  // namespace

// The order matters: the options are described, parsed, then rearranged for the chosen mode, and
// only then does a run start. Bad arguments end with 2, failed files or inputs without an
// understood line with 1.
int main(int argc, char** argv) {
    tessivane::report::ReportOptions options;
    CLI::App app{
        "Turns Tessivane event logs, and optionally the readings files of tessivane-log "
        "--readings, into one self-contained HTML page; or, with --openmetrics, the readings' "
        "values into OpenMetrics for promtool.",
        kName};
    std::string from, to;
    std::vector<std::string> labels;
    describe(app, options, from, to, labels);
    // The list may be empty; then there is no program name to leave out of the reversed copy.
    const std::vector<std::string> arguments = tessivane::report::commandLineArguments(argc, argv);
    // CLI11 takes them last first, without the program's name.
    std::vector<std::string> reversed(arguments.rbegin(),
                                      arguments.rend() - (arguments.empty() ? 0 : 1));
    // Help and version requests are exceptions derived from ParseError, so their handlers must
    // come before the general one, or they would end as errors with status 2.
    try {
        app.parse(reversed);
    } catch (const CLI::CallForHelp&) {
        std::fputs(app.help().c_str(), stdout);
        return 0;
    } catch (const CLI::CallForVersion&) {
        std::printf("%s\n", kVersion);
        return 0;
    } catch (const CLI::ParseError& error) {
        std::fprintf(stderr, "%s: %s (see %s --help)\n", kName, error.what(), kName);
        return 2;
    }
    for (const std::string& label : labels) {
        // Split at the first equals sign, so a value may hold more of them: path=a=b becomes path
        // and a=b.
        const std::size_t equals = label.find('=');
        options.labels.push_back({label.substr(0, equals), label.substr(equals + 1)});
    }
    // In this mode the plain file names are readings files. They join those given with --readings,
    // after them, and no logs are left.
    if (!options.openMetrics.empty()) {
        options.readings.insert(options.readings.end(), options.logs.begin(), options.logs.end());
        options.logs.clear();
    }
    try {
        const bool understood = options.openMetrics.empty()
                                    ? tessivane::report::runReport(options, stdout, stderr)
                                    : tessivane::report::runOpenMetrics(options, stdout, stderr);
        // The run finished but recognised nothing in its inputs, which counts as a failure
        // although no exception was thrown.
        if (!understood) {
            std::fprintf(stderr, "%s: no line of the inputs was understood\n", kName);
            return 1;
        }
    } catch (const tessivane::report::UsageError& error) {
        std::fprintf(stderr, "%s: %s\n", kName, error.what());
        return 2;
    } catch (const tessivane::report::FileError& error) {
        std::fprintf(stderr, "%s: %s\n", kName, error.what());
        return 1;
    }
    return 0;
}

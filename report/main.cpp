// tessivane-report: turns event logs (and readings files) into one HTML page.
#include <CLI/CLI.hpp>

#include <cstdio>

#include "civil_date.h"
#include "report_error.h"
#include "run_report.h"

namespace {

// Checks a YYYY-MM-DD day and stores its day number.
std::function<std::string(const std::string&)> dayInto(int& day) {
    // CLI11 takes an empty string from a check as accepted and any other text as the error to
    // show. The day is stored as a side effect through the reference, so the variable behind it
    // must outlive the parse.
    return [&day](const std::string& text) -> std::string {
        const std::optional<int> parsed = report::parseIsoDay(text);
        if (!parsed) return "not a day as YYYY-MM-DD: " + text;
        day = *parsed;
        return "";
    };
}

}  // namespace

int main(int argc, char** argv) {
    report::ReportOptions options;
    CLI::App app{"Turns Tessivane event logs, and optionally the readings files of tessivane-log "
                 "--readings, into one self-contained HTML page."};
    app.footer(
        "The log writes local time without a zone and two-digit years: a year yy is read as 20yy "
        "(--century 19 reads it as 19yy).");
    // Only targets for the option texts: the days reach options.days through the checks below. An
    // option that is not given leaves its side of the range at DayRange's default, which is open.
    std::string from, to;
    app.add_option("LOG", options.logs, "Tessivane.log files")->required()->check(CLI::ExistingFile);
    // Each --readings takes exactly one file, so that a log path written after it still counts as
    // LOG; TakeAll gathers the files of repeated options.
    app.add_option("--readings", options.readings, "a readings file (CSV); may be given again")
        ->type_name("FILE.csv")
        ->check(CLI::ExistingFile)
        ->expected(1)
        ->allow_extra_args(false)
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
    app.add_option("--from", from, "only days from this one on")->type_name("YYYY-MM-DD")
        ->check(dayInto(options.days.from));
    app.add_option("--to", to, "only days up to this one")->type_name("YYYY-MM-DD")
        ->check(dayInto(options.days.to));
    app.add_option("-o,--output", options.output, "the page to write")->capture_default_str();
    app.add_option("--csv", options.csv, "also write the log as CSV (channel, local ISO 8601 time)")
        ->type_name("FILE");
    app.add_option("--century", options.century, "the century of two-digit years")
        ->capture_default_str()
        ->check(CLI::Range(0, 99));
    // This macro returns from main itself, with CLI11's exit code, after a bad option or --help,
    // so the report runs only on options that passed their checks.
    CLI11_PARSE(app, argc, argv);
    try {
        report::runReport(options, stdout);
    } catch (const report::FileError& error) {
        std::fprintf(stderr, "tessivane-report: %s\n", error.what());
        return 1;
    }
    return 0;
}

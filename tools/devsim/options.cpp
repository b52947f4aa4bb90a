/*
 * Turns the command line into an Options value. describe ties each option to a field, directly or
 * through a callback that checks the text; checkCombination then applies the rules that span
 * several options, which need the finished parse. Bad input becomes a UsageError at either stage,
 * and main answers that with exit status 2. Paths are only stored: nothing here opens them.
 */
#include "tools/devsim/options.h"

#include <CLI/CLI.hpp>
#include <cmath>
#include <cstdlib>
#include <iostream>
#include <limits>
#include <stdexcept>

#include "tools/devsim/byte_text.h"
#include "formats/channels.h"
#include "tools/devsim/record.h"
#include "tessivane_version.h"
#include "tools/devsim/usage_error.h"

namespace tessivane::devsim {
namespace {

constexpr const char* kVersion = "tessivane-devsim " TESSIVANE_VERSION;
constexpr std::uint32_t kMaxStray = 65535;
constexpr std::uint64_t kUnbounded = std::numeric_limits<std::uint64_t>::max();

// Both bounds are allowed values. Text that parseDecimal cannot read and a value out of range get
// the same message, which names the option and the range.
std::uint64_t number(const std::string& option, const std::string& text, std::uint64_t min,
                     std::uint64_t max) {
    const auto value = parseDecimal(text);
    if (!value || *value < min || *value > max) {
        throw UsageError(option + ": expected a whole number from " + std::to_string(min) + " to " +
                         std::to_string(max) + ", got '" + text + "'");
    }
    return *value;
}

double seconds(const std::string& option, const std::string& text) {
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    // strtod stops at the first character it cannot use, so "5s" leaves end at the 's' and is
    // refused. It also reads "inf" and "nan" and turns 1e999 into infinity, which is why the value
    // must be finite.
    if (text.empty() || *end != '\0' || !std::isfinite(value) || value <= 0) {
        throw UsageError(option + ": expected a number of seconds above 0, got '" + text + "'");
    }
    return value;
}

Pace pace(const std::string& text) {
    if (text == "line") return Pace::Line;
    if (text == "record") return Pace::Record;
    if (text == "fast") return Pace::Fast;
    throw UsageError("--pace: expected 'line', 'record' or 'fast', got '" + text + "'");
}

std::string record(const std::string& text) {
    try {
        return decodeRecordText(text);
    } catch (const std::invalid_argument& error) {
        // As a plain std::invalid_argument this would reach main's general handler and exit with
        // 1, not the 2 that stands for bad arguments.
        throw UsageError(std::string("--record: ") + error.what());
    }
}

// An option whose text convert checks and takes (throwing UsageError), once
// CLI11 has found it on the command line; given again, the last one counts.
template <typename Convert>
CLI::Option* converted(CLI::App& app, const std::string& name, const std::string& description,
                       Convert convert) {
    // convert is copied into the callback, which runs during app.parse, long after this function
    // has returned.
    return app.add_option_function<std::string>(name, convert, description)
        ->expected(1)
        ->allow_extra_args(false)
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
}

// The fields and callbacks registered here refer to options itself, so it must stay in place until
// app.parse has returned.
void describe(CLI::App& app, Options& options) {
    app.footer(
        "Exit status: 0 at the end or on SIGTERM or SIGINT, 1 other failures, 2 bad\n"
        "arguments or script. More in tessivane-devsim(1).");
    app.get_formatter()->column_width(26);
    // --tty and --link keep CLI11's default policy, so giving one of them twice is an error,
    // whereas for --sent the last one counts.
    app.add_option("--tty", options.ttyPath, "write to this terminal (raw, 9600 baud), not a pty")
        ->type_name("PATH")
        ->group("Port");
    app.add_option("--link", options.linkPath, "make PATH a symlink to the path shown (until exit)")
        ->type_name("PATH")
        ->group("Port");
    // Without disable_flag_override, CLI11 would also accept --wait-open=false.
    app.add_flag("--wait-open", options.waitOpen,
                 "send nothing until another process opened our pty")
        ->disable_flag_override()
        ->group("Port");
    converted(app, "--wait-open-timeout", "give up (exit status 1) if nobody did in S seconds",
              [&options](const std::string& text) {
                  options.waitOpenTimeoutSeconds = seconds("--wait-open-timeout", text);
              })
        ->type_name("S")
        ->group("Port");

    const std::string source = "Source (exactly one)";
    // CLI11 passes the texts of all --record options in one call. expected(1) without extra
    // arguments makes each --record take a single text, so that it does not swallow the arguments
    // after it.
    app.add_option_function<std::vector<std::string>>(
           "--record",
           [&options](const std::vector<std::string>& texts) {
               // Each source option overwrites this field. With two different sources the last
               // callback to run would win, but checkCombination rejects that command line before
               // the value is used.
               options.source = SourceKind::Records;
               for (const std::string& text : texts) options.records.push_back(record(text));
           },
           "send this record (repeatable): 16 bytes, \\\\ and \\xHH decoded")
        ->type_name("TEXT")
        ->expected(1)
        ->allow_extra_args(false)
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll)
        ->group(source);
    converted(app, "--script", "play FILE ('-': stdin, line by line as it comes)",
              [&options](const std::string& path) {
                  options.source = SourceKind::Script;
                  options.scriptPath = path;
              })
        ->type_name("FILE")
        ->group(source);
    converted(app, "--generate", "N records of per-channel random walks (0: no end)",
              [&options](const std::string& text) {
                  options.source = SourceKind::Generate;
                  options.generator.records = number("--generate", text, 0, kUnbounded);
              })
        ->type_name("N")
        ->group(source);
    converted(app, "--channels", "with --generate: channels 1..N (1 to 30, default 30)",
              [&options](const std::string& text) {
                  // number checks the range first, so the cast from 64 bits down to int loses
                  // nothing; the same holds for --stray below.
                  options.generator.channels = static_cast<int>(number(
                      "--channels", text, tessivane::kFirstShownChannel, tessivane::kLastChannel));
              })
        ->type_name("N")
        ->group(source);
    converted(app, "--stray", "with --generate: 0..MAX stray bytes before each",
              [&options](const std::string& text) {
                  options.generator.strayMax =
                      static_cast<std::uint32_t>(number("--stray", text, 0, kMaxStray));
              })
        ->type_name("MAX")
        ->group(source);
    converted(app, "--random-bytes", "N random bytes of any value (0: no end)",
              [&options](const std::string& text) {
                  options.source = SourceKind::RandomBytes;
                  options.randomBytes = number("--random-bytes", text, 0, kUnbounded);
              })
        ->type_name("N")
        ->group(source);
    converted(app, "--seed", "seed of --generate and --random-bytes (default 1)",
              [&options](const std::string& text) {
                  // --random-bytes has no seed field of its own, so the generator's serves both
                  // sources.
                  options.generator.seed = number("--seed", text, 0, kUnbounded);
              })
        ->type_name("S")
        ->group(source);

    converted(app, "--pace",
              "line: as a 9600 baud line (default); record: each record in one write at "
              "that line's rate; fast: at once",
              [&options](const std::string& text) { options.pace = pace(text); })
        ->type_name("line|record|fast")
        ->group("Output");
    app.add_option("--sent", options.sentPath, "log each record sent (monotonic ns, hex bytes)")
        ->type_name("FILE")
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeLast)
        ->group("Output");
    app.add_flag("--close", options.closeAtEnd,
                 "at the end, once the peer read all, close and exit")
        ->disable_flag_override()
        ->group("Output");
    app.set_version_flag("-V,--version", kVersion);
}

// Asks CLI11 what was given wherever a field cannot tell: after --seed 1 the field holds the same
// value as without the option, and source is Records even when no source was named.
void checkCombination(const CLI::App& app, const Options& options) {
    int sources = 0;
    // Counts kinds of source, not uses: two --record options have a count of 2 but add 1, while
    // --record with --script adds up to 2 and is refused.
    for (const char* name : {"--record", "--script", "--generate", "--random-bytes"})
        sources += app.count(name) > 0;
    if (sources != 1) {
        throw UsageError("give exactly one of --record, --script, --generate, --random-bytes");
    }
    // Meaningful only after the check above, since with exactly one source given the field is
    // known to match it.
    const bool generates = options.source == SourceKind::Generate;
    if (app.count("--seed") && !generates && options.source != SourceKind::RandomBytes) {
        throw UsageError("--seed applies only to --generate and --random-bytes");
    }
    if ((app.count("--channels") || app.count("--stray")) && !generates) {
        throw UsageError("--channels and --stray apply only to --generate");
    }
    // Only waitForPeer uses the time-out, and main calls that only with --wait-open, so alone it
    // would silently do nothing.
    if (options.waitOpenTimeoutSeconds && !options.waitOpen) {
        throw UsageError("--wait-open-timeout needs --wait-open");
    }
    // Port sees a peer arrive when POLLHUP goes away on the pty master, a state that openPty
    // prepares and openTty does not.
    if (options.waitOpen && !options.ttyPath.empty()) {
        throw UsageError("--wait-open works only on the simulator's own pty, not with --tty");
    }
}

}  // namespace

std::optional<Options> parseOptions(int argc, const char* const argv[]) {
    CLI::App app(
        "Plays the utilization device on a serial line: every reading is the byte 0x0c\n"
        "and a 16-byte record \"UTIL NN  VVVVVVV\". The first line on stdout is the\n"
        "path to connect to.",
        "tessivane-devsim");
    Options options;
    describe(app, options);
    // CLI11 reports --help and --version as exceptions derived from ParseError, so their handlers
    // must come before the general one, or asking for help would end as a usage error.
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        std::cout << app.help();
        return std::nullopt;
    } catch (const CLI::CallForVersion&) {
        std::cout << kVersion << "\n";
        return std::nullopt;
    } catch (const CLI::ParseError& error) {
        throw UsageError(error.what());
    }
    // Runs after the handlers above, so --help alone is not refused for lacking a source.
    checkCombination(app, options);
    return options;
}

}  // namespace tessivane::devsim

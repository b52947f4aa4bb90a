#include "options.h"

#include <cmath>
#include <cstdlib>
#include <limits>
#include <set>
#include <stdexcept>

#include "byte_text.h"
#include "formats/channels.h"
#include "record.h"
#include "usage_error.h"

namespace devsim {
namespace {

constexpr std::uint32_t kMaxStray = 65535;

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
        throw UsageError(std::string("--record: ") + error.what());
    }
}

void checkCombination(const Options& options, const std::set<std::string>& given) {
    const int sources = static_cast<int>(given.count("--record") + given.count("--script") +
                                         given.count("--generate") + given.count("--random-bytes"));
    if (sources != 1) {
        throw UsageError("give exactly one of --record, --script, --generate, --random-bytes");
    }
    const bool generates = options.source == SourceKind::Generate;
    if (given.count("--seed") && !generates && options.source != SourceKind::RandomBytes) {
        throw UsageError("--seed applies only to --generate and --random-bytes");
    }
    if ((given.count("--channels") || given.count("--stray")) && !generates) {
        throw UsageError("--channels and --stray apply only to --generate");
    }
    if (options.waitOpenTimeoutSeconds && !options.waitOpen) {
        throw UsageError("--wait-open-timeout needs --wait-open");
    }
    if (options.waitOpen && !options.ttyPath.empty()) {
        throw UsageError("--wait-open works only on the simulator's own pty, not with --tty");
    }
}

}  // namespace

Options parseOptions(int argc, const char* const argv[]) {
    Options options;
    std::set<std::string> given;
    for (int i = 1; i < argc; ++i) {
        std::string name = argv[i];
        if (name.rfind("--", 0) != 0) throw UsageError("unexpected argument '" + name + "'");
        std::optional<std::string> inlineValue;
        if (const auto equals = name.find('='); equals != std::string::npos) {
            inlineValue = name.substr(equals + 1);
            name.erase(equals);
        }
        auto value = [&]() -> std::string {
            if (inlineValue) return *inlineValue;
            if (i + 1 >= argc) throw UsageError(name + " needs a value");
            return argv[++i];
        };
        auto flag = [&] {
            if (inlineValue) throw UsageError(name + " takes no value");
            return true;
        };
        given.insert(name);
        if (name == "--help")
            options.help = flag();
        else if (name == "--version")
            options.version = flag();
        else if (name == "--tty")
            options.ttyPath = value();
        else if (name == "--link")
            options.linkPath = value();
        else if (name == "--wait-open")
            options.waitOpen = flag();
        else if (name == "--wait-open-timeout")
            options.waitOpenTimeoutSeconds = seconds(name, value());
        else if (name == "--record") {
            options.source = SourceKind::Records;
            options.records.push_back(record(value()));
        } else if (name == "--script") {
            options.source = SourceKind::Script;
            options.scriptPath = value();
        } else if (name == "--generate") {
            options.source = SourceKind::Generate;
            options.generator.records =
                number(name, value(), 0, std::numeric_limits<std::uint64_t>::max());
        } else if (name == "--random-bytes") {
            options.source = SourceKind::RandomBytes;
            options.randomBytes =
                number(name, value(), 0, std::numeric_limits<std::uint64_t>::max());
        } else if (name == "--seed") {
            options.generator.seed =
                number(name, value(), 0, std::numeric_limits<std::uint64_t>::max());
        } else if (name == "--channels") {
            options.generator.channels = static_cast<int>(
                number(name, value(), tessivane::kFirstShownChannel, tessivane::kLastChannel));
        } else if (name == "--stray") {
            options.generator.strayMax =
                static_cast<std::uint32_t>(number(name, value(), 0, kMaxStray));
        } else if (name == "--pace")
            options.pace = pace(value());
        else if (name == "--sent")
            options.sentPath = value();
        else if (name == "--close")
            options.closeAtEnd = flag();
        else
            throw UsageError("unknown option " + name);
    }
    if (!options.help && !options.version) checkCombination(options, given);
    return options;
}

const char* usageText() {
    return R"(usage: tessivane-devsim [port options] SOURCE [source options]
                        [--pace line|record|fast] [--sent FILE] [--close]
       tessivane-devsim --help | --version

Plays the utilization device on a serial line: every reading is the byte 0x0c
followed by a 16-byte record "UTIL NN  VVVVVVV" (channel NN, value right aligned
in 7 characters). The first line on stdout is the path to connect to.

Port:
  (default)               open a pseudo-terminal of our own (raw); stdout shows its slave path
  --tty PATH              write to this terminal instead (set raw, 9600 baud); stdout shows PATH
  --link PATH             make PATH a symlink to the path shown (removed at exit)
  --wait-open             send nothing until another process has opened our pty
  --wait-open-timeout S   give up (exit status 1) if nobody opened it within S seconds

SOURCE, exactly one of:
  --record TEXT           send this record (repeatable); TEXT is 16 bytes once the
                          escapes \\ and \xHH are decoded
  --script FILE           play FILE ('-': stdin, played line by line as it arrives):
                            record TEXT     TEXT starts after the single space
                            bytes HH HH ..  raw bytes (stray bytes, 0c, truncated records)
                            sleep MS        keep the line idle MS milliseconds
                            # ...           comment; blank lines are ignored
  --generate N            N records (0: until stopped) of per-channel random walks
                          between 0.00 and 100.00, channels in turn 1, 2, .., N, 1, ..
    --channels N          channels 1..N (1 to 30, default 30)
    --stray MAX           0..MAX random stray bytes (never 0x0c) before each record
  --random-bytes N        N random bytes of any value (0: until stopped)
    --seed S              seed for --generate and --random-bytes (default 1); same seed, same stream

Output:
  --pace line             as a 9600 baud 8N1 line: one byte every 1.0417 ms (default)
  --pace record           at that line's rate, each record (and each run of raw bytes)
                          in one write when its last byte would have gone: 56.47
                          records a second, for many devices at a small cost
  --pace fast             as fast as the terminal takes them
  --sent FILE             one line per record sent: "<CLOCK_MONOTONIC ns after its last
                          byte was written> <the 16 record bytes as 32 hex digits>"
  --close                 at the end, once the peer has read everything (at most 2 s),
                          close the port and exit: the peer's reads fail then.
                          Default: keep it open until SIGTERM or SIGINT.

SIGTERM and SIGINT end the simulator at any time (exit status 0, --sent complete).
Exit status 2: bad arguments or script; 1: other failures.
)";
}

}  // namespace devsim

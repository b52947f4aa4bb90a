#include "tools/devsim/source.h"

#include <unistd.h>

#include <fstream>

#include "tools/devsim/generator.h"
#include "tools/devsim/line_reader.h"
#include "tools/devsim/usage_error.h"

namespace tessivane::devsim {
namespace {

bool isStdin(const std::string& scriptPath) { return scriptPath == "-"; }

std::vector<Step> readScriptFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw UsageError("--script: cannot read " + path);
    return parseScript(in);
}

}  // namespace

// Only a reference to the options is kept, so they must outlive this object.
Source::Source(const Options& options) : options_(options) {
    if (options.source == SourceKind::Records) {
        for (const auto& record : options.records)
            steps_.push_back({Step::Kind::Record, record, 0});
    } else if (options.source == SourceKind::Script && !isStdin(options.scriptPath)) {
        steps_ = readScriptFile(options.scriptPath);
    }
}

void Source::play(StreamSink& sink) const {
    switch (options_.source) {
        case SourceKind::Generate:
            generateRecords(options_.generator, sink);
            return;
        case SourceKind::RandomBytes:
            generateRandomBytes(options_.randomBytes, options_.generator.seed, sink);
            return;
        case SourceKind::Script:
            if (isStdin(options_.scriptPath)) return playStdinScript(sink);
            break;
        case SourceKind::Records:
            break;
    }
    // Reached for given records and script files only; the other sources have returned above.
    for (const auto& step : steps_) deliver(step, sink);
}

void Source::playStdinScript(StreamSink& sink) const {
    LineReader reader(STDIN_FILENO);
    std::string line;
    for (std::size_t lineNumber = 1; reader.next(line); ++lineNumber) {
        // A bad line throws only when it is reached, after the lines before it have been
        // delivered.
        if (const auto step = parseScriptLine(line, lineNumber)) deliver(*step, sink);
    }
}

}  // namespace tessivane::devsim

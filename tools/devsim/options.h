#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "generator.h"
#include "paced_writer.h"

namespace devsim {

enum class SourceKind { Records, Script, Generate, RandomBytes };

struct Options {
    bool help = false;
    bool version = false;
    std::string ttyPath;  // empty: open a pty of our own
    std::string linkPath;
    std::string sentPath;
    bool waitOpen = false;
    std::optional<double> waitOpenTimeoutSeconds;
    SourceKind source = SourceKind::Records;
    std::vector<std::string> records;  // already decoded, 16 bytes each
    std::string scriptPath;            // "-": stdin
    GeneratorSettings generator;
    std::uint64_t randomBytes = 0;
    Pace pace = Pace::Line;
    bool closeAtEnd = false;
};

// Throws UsageError with a one-line message.
Options parseOptions(int argc, const char* const argv[]);

const char* usageText();

}  // namespace devsim

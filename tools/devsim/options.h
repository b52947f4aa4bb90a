#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tools/devsim/generator.h"
#include "tools/devsim/paced_writer.h"

namespace tessivane::devsim {

enum class SourceKind { Records, Script, Generate, RandomBytes };

struct Options {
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

// The options; nothing once --help or --version has been printed on stdout.
// Throws UsageError with a one-line message for bad arguments.
std::optional<Options> parseOptions(int argc, const char* const argv[]);

}  // namespace tessivane::devsim

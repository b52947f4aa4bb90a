#include "report/run/command_line.h"

namespace tessivane::report {

// The bytes as given: file names on Linux are bytes, not a text encoding.
std::vector<std::string> commandLineArguments(int argc, char** argv) { return {argv, argv + argc}; }

}  // namespace tessivane::report

// The command line's arguments as UTF-8, whatever the system's code page.
#pragma once

#include <string>
#include <vector>

namespace tessivane::report {

std::vector<std::string> commandLineArguments(int argc, char** argv);

}  // namespace tessivane::report

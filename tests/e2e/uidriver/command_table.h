#pragma once

#include <string>

#include "line_codec.h"

// Runs the command named by args[0] and returns the answer's payload;
// throws CommandError for an unknown command or one that failed.
std::string runCommand(const Arguments& args);

#pragma once

// Commands that look at windows without changing anything. Each takes the
// split command line (args[0] is the command) and returns the answer's
// payload, or throws CommandError.

#include <string>

#include "line_codec.h"

std::string listWindows(const Arguments& args);
std::string listChildren(const Arguments& args);
std::string findWindow(const Arguments& args);
// "shown <caption> <id> <timeout ms>": as find, looking every millisecond;
// answers "<hwnd> <ns>", stamped as it saw the window.
std::string stampShownWindow(const Arguments& args);
std::string readControlText(const Arguments& args);
std::string readMessageText(const Arguments& args);
std::string isEnabled(const Arguments& args);
std::string isChecked(const Arguments& args);
std::string exists(const Arguments& args);
std::string readRect(const Arguments& args);

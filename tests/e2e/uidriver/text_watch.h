#pragma once

// Watching a control from outside: a thread of the driver reads its text
// at an interval and keeps each new text with the time the read that had
// it returned. One control a driver.

#include <string>

#include "line_codec.h"

// "watch <hwnd> <id> <interval ms>": starts the watching thread.
std::string watchText(const Arguments& args);

// "changes": the new texts since the last "changes", as "<ns>|<text>".
std::string takeTextChanges(const Arguments& args);

#pragma once

// Arguments of a command line that name numbers, windows and controls.

#include <windows.h>

#include <string>

#include "line_codec.h"

// Parses a decimal (or 0x-prefixed) number; throws on anything else.
unsigned long parseNumber(const std::string& text);

// args[index] as a window handle that exists.
HWND windowArgument(const Arguments& args, size_t index);

// The child of parent with the control id in args[index].
HWND controlArgument(HWND parent, const Arguments& args, size_t index);

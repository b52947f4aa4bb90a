#pragma once

#include <string>

#include "line_codec.h"

// "sysmenu <hwnd>": the items of the window's system menu, read inside the
// window's own process by the probe DLL.
std::string readSystemMenu(const Arguments& args);

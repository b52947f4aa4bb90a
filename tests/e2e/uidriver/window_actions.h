#pragma once

// Commands that act on windows as a user would: a user cannot press a
// hidden or disabled button, nor reach a window that a modal box has
// disabled, so neither can these commands ("err hidden", "err disabled").

#include <string>

#include "line_codec.h"

std::string clickButton(const Arguments& args);
std::string checkButton(const Arguments& args);
std::string pressKey(const Arguments& args);
std::string closeWindow(const Arguments& args);
// "postclose <hwnd>": not as a user but as another program, so also to a
// window that a modal box has disabled.
std::string postClose(const Arguments& args);
std::string postSysCommand(const Arguments& args);
std::string sendSysCommand(const Arguments& args);

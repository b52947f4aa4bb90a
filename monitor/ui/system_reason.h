// The system's own words for an error code, for messages to the user.
#pragma once

#include <windows.h>

#include <string>

// One line, without the trailing line break; "system error <code>." when
// the system has no text for it.
std::string DescribeSystemError(DWORD error);

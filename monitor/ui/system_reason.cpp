/*
 * Turns a system error code into text through FormatMessageA.
 */
#include "monitor/ui/system_reason.h"

std::string DescribeSystemError(DWORD error) {
    char reason[512] = "";
    // IGNORE_INSERTS leaves placeholders such as %1 as they are, since no arguments are passed to
    // fill them.
    const DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                                        nullptr, error, 0, reason, sizeof reason, nullptr);
    if (length == 0) return "system error " + std::to_string(error) + ".";
    std::string why(reason, length);
    while (!why.empty() && (why.back() == '\n' || why.back() == '\r')) why.pop_back();
    return why;
}

#include "ui/log_problem.h"

std::string DescribeLogProblem(const std::string& path, DWORD error) {
    char reason[512] = "";
    const DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                                        nullptr, error, 0, reason, sizeof reason, nullptr);
    std::string text =
        "The event log cannot be written, so nothing is being logged.\n\nFile: " + path +
        "\nReason: ";
    if (length == 0) return text + "system error " + std::to_string(error) + ".";
    std::string why(reason, length);
    while (!why.empty() && (why.back() == '\n' || why.back() == '\r')) why.pop_back();
    return text + why;
}

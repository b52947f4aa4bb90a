#include "monitor/ui/log_problem.h"

#include "monitor/ui/system_reason.h"

std::string DescribeLogProblem(const std::string& path, DWORD error) {
    return "The event log cannot be written, so nothing is being logged.\n\nFile: " + path +
           "\nReason: " + DescribeSystemError(error);
}

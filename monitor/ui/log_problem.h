// What the user is told when the event log cannot be written.
#pragma once

#include <windows.h>

#include <string>

std::string DescribeLogProblem(const std::string& path, DWORD error);

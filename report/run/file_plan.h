// Which files the report reads and writes: each input once, however often it
// is named, and no output that would overwrite an input or the other output.
#pragma once

#include <string>
#include <vector>

#include "report/files/input_file.h"
#include "report/run/report_options.h"

namespace tessivane::report {

struct FilePlan {
    std::vector<InputFile> logs;
    std::vector<InputFile> readings;
    std::vector<std::string> repeated;  // named again (the same file): read once
};

// Throws FileError for an input that is not there, UsageError for an output
// that is also an input or the other output.
FilePlan planFiles(const ReportOptions& options);

}  // namespace tessivane::report

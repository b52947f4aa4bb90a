// Which files the report reads and writes: each input once, however often it
// is named, and no output that would overwrite an input or the other output.
#pragma once

#include <string>
#include <vector>

#include "report/files/platform_files.h"
#include "report/run/report_options.h"

namespace tessivane::report {

struct InputFile {
    std::string path;
    FileFacts facts;
    bool compressed = false;  // a plain file that is gzip: read in one go
    // Whether it can be read in parts side by side.
    bool splittable() const { return facts.regular && !compressed; }
};

struct FilePlan {
    std::vector<InputFile> logs;
    std::vector<InputFile> readings;
    std::vector<std::string> repeated;  // named again (the same file): read once
};

// Throws FileError for an input that is not there, UsageError for an output
// that is also an input or the other output.
FilePlan planFiles(const ReportOptions& options);

}  // namespace tessivane::report

// One file the report reads, as found when the files were planned.
#pragma once

#include <string>

#include "report/files/platform_files.h"

namespace tessivane::report {

struct InputFile {
    std::string path;
    FileFacts facts;
    bool compressed = false;  // a plain file that is gzip: read in one go
    // Whether it can be read in parts side by side.
    bool splittable() const { return facts.regular && !compressed; }
};

}  // namespace tessivane::report

// A file with given bytes in a folder of the test's own, removed afterwards.
#pragma once

#include <fstream>
#include <string>

#include "tests/support/temp_folder.h"

class TempFile {
public:
    TempFile(const std::string& name, const std::string& bytes) : path_(folder_.file(name)) {
        std::ofstream(path_, std::ios::binary) << bytes;
    }
    const std::string& path() const { return path_; }

private:
    const tessivane::TempFolder folder_;
    const std::string path_;
};

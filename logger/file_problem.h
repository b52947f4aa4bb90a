// The texts that tell the user a file the program writes failed, or works
// again.
#pragma once

#include <string>

#include "logger/append_file.h"

namespace tessivane {

// "log Tessivane.log unusable: No space left on device", for any such file
// and the failure it had.
std::string fileProblem(const char* what, const AppendFile& file, const FileResult& failure);
// "log Tessivane.log usable again".
std::string fileUsableAgain(const char* what, const AppendFile& file);

}  // namespace tessivane

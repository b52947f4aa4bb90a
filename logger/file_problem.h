// The texts that tell the user a file the program writes failed, or works
// again.
#pragma once

#include <string>

#include "logger/append_file.h"
#include "logger/events.h"

namespace tessivane {

// "log Tessivane.log unusable: No space left on device", for any such file
// and the failure it had.
std::string fileProblem(const char* what, const AppendFile& file, const FileResult& failure);
// "log Tessivane.log usable again".
std::string fileUsableAgain(const char* what, const AppendFile& file);

// Tells the turn a call took, if it took one: a new problem, or usable
// again. logging: the file is the log the user wants, and its turn
// switches logging off or on.
void tellFileTurn(Events& events, const char* what, const AppendFile& file,
                  const FileOutcome& outcome, bool logging = false);

}  // namespace tessivane

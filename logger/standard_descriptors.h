// Standard input, output and error as the program may rely on them.
#pragma once

namespace tessivane {

// Opens /dev/null on each of descriptors 0 to 2 that is closed, before
// anything else opens a file: the next file opened would otherwise take
// that number, and the log would get the lines meant for standard error.
void fillClosedStandardDescriptors();

}  // namespace tessivane

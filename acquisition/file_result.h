// What came of opening or writing a file, for every class that writes one.
#pragma once

namespace tessivane {

// True when it worked, else why not, as the system's code (errno on POSIX,
// GetLastError on Windows).
struct FileResult {
    unsigned long error = 0;

    explicit operator bool() const { return error == 0; }
};

}  // namespace tessivane

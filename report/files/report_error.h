#pragma once

#include <stdexcept>

namespace tessivane::report {

// A file that cannot be read or written: one line for the user, exit status 1.
struct FileError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Arguments that ask for something the report will not do: one line, exit
// status 2.
struct UsageError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

}  // namespace tessivane::report

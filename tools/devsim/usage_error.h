#pragma once

#include <stdexcept>

namespace tessivane::devsim {

// Something the user gave us is wrong (an option, a script line, a path):
// reported as one line, exit status 2.
struct UsageError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

}  // namespace tessivane::devsim

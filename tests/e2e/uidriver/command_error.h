#pragma once

#include <string>

// Thrown by a command that cannot be carried out; the driver answers
// "err <reason>" and goes on with the next line.
struct CommandError {
    std::string reason;
};

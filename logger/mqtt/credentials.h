// The broker's user name and password, from a file only its owner can read,
// so that they are never on a command line (which every user sees in ps).
#pragma once

#include <string>

namespace tessivane {

struct Credentials {
    std::string username;
    std::string password;
};

// The file holds one line, USERNAME:PASSWORD (split at the first colon, as
// the broker's own password file does). Returns what makes it unusable, or
// "" with credentials filled in. A file that the group or others may read
// is refused.
std::string readCredentials(const std::string& path, Credentials& credentials);

}  // namespace tessivane

// The metrics endpoint's basic auth: users and the bcrypt hashes of their
// passwords, checked with the system's crypt (libxcrypt).
#pragma once

#include <map>
#include <mutex>
#include <set>
#include <string>

namespace tessivane {

class BasicAuth {
public:
    explicit BasicAuth(std::map<std::string, std::string> users) : users_(std::move(users)) {}

    // Whether an Authorization header's value (or nullptr) is "Basic" and
    // the base64 of a user's name, ':' and its password. A bcrypt check
    // takes a good part of a second by design: a user and password found
    // good are kept as a digest, so that the next scrapes cost nothing.
    bool allows(const char* authorization);

private:
    const std::map<std::string, std::string> users_;
    std::mutex mutex_;
    std::set<std::string> verified_;  // SHA-256 of user, NUL, password
};

}  // namespace tessivane

#include "logger/mqtt/credentials.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace tessivane {

namespace {

// More than a user name and a password need.
constexpr size_t kLargestFile = 4096;

}  // namespace

std::string readCredentials(const std::string& path, Credentials& credentials) {
    const std::string what = "mqtt credentials " + path + ": ";
    // Not blocked by a FIFO put in its place.
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) return what + std::strerror(errno);
    // The file that was opened is the one judged: no swap in between.
    struct stat status {};
    std::string problem;
    if (fstat(fd, &status) != 0) {
        problem = std::strerror(errno);
    } else if (!S_ISREG(status.st_mode)) {
        problem = "not a regular file";
    } else if (status.st_mode & (S_IRGRP | S_IROTH)) {
        problem = "the group or others may read it (chmod 600 " + path + ")";
    }
    std::string text(kLargestFile + 1, '\0');
    const ssize_t size = problem.empty() ? read(fd, text.data(), text.size()) : 0;
    if (size < 0) problem = std::strerror(errno);
    close(fd);
    if (!problem.empty()) return what + problem;
    if (static_cast<size_t>(size) > kLargestFile) return what + "too long for USERNAME:PASSWORD";
    text.resize(static_cast<size_t>(size));
    if (!text.empty() && text.back() == '\n') text.pop_back();
    if (!text.empty() && text.back() == '\r') text.pop_back();
    const size_t colon = text.find(':');
    if (colon == std::string::npos || colon == 0 || text.find('\n') != std::string::npos)
        return what + "not one line USERNAME:PASSWORD";
    credentials.username = text.substr(0, colon);
    credentials.password = text.substr(colon + 1);
    return "";
}

}  // namespace tessivane

#include "logger/file_problem.h"

#include <cerrno>
#include <cstring>

namespace tessivane {

namespace {

// The file's error in words; the two the system's text would mislead on
// in our own.
std::string describeFileError(int error) {
    if (error == EWOULDBLOCK) return "another program is writing it";
    if (error == ENXIO) return "a pipe that nobody reads";
    return std::strerror(error);
}

}  // namespace

std::string fileProblem(const char* what, const AppendFile& file, const FileResult& failure) {
    return std::string(what) + " " + file.path() +
           " unusable: " + describeFileError(static_cast<int>(failure.error));
}

std::string fileUsableAgain(const char* what, const AppendFile& file) {
    return std::string(what) + " " + file.path() + " usable again";
}

}  // namespace tessivane

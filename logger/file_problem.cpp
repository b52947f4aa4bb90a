/*
 * Turns an append file's failure or recovery into one line of text and hands it to Events when a
 * call changed the file's state. Both texts start with the caller's word for the file and its
 * path, so a recovery can be matched to its problem.
 */
#include "logger/file_problem.h"

#include <cerrno>
#include <cstring>

namespace tessivane {

namespace {

// The file's error in words; the two the system's text would mislead on
// in our own.
std::string describeFileError(int error) {
    if (error == EBUSY) return "another program is writing it";
    if (error == ENXIO) return "a pipe that nobody reads";
    if (error == EAGAIN) return "its reader is not reading";
    // Returned as a std::string, the text is copied at once; strerror may reuse its buffer on a
    // later call.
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

void tellFileTurn(Events& events, const char* what, const AppendFile& file,
                  const FileOutcome& outcome, bool logging) {
    // Turns other than Failed and UsableAgain send no event.
    if (outcome.turn == FileTurn::Failed)
        events.problem(fileProblem(what, file, outcome.result) +
                       (logging ? "; logging is off" : ""));
    if (outcome.turn == FileTurn::UsableAgain)
        events.problemOver(fileUsableAgain(what, file) + (logging ? "; logging is on" : ""));
}

}  // namespace tessivane

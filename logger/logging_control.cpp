#include "logger/logging_control.h"

#include "logger/file_problem.h"

namespace tessivane {

FileResult LoggingControl::start(bool wanted) {
    wanted_ = wanted;
    const FileResult opened = wanted ? log_.open().result : FileResult{};
    reader_.set(wanted && opened);
    return opened;
}

// The user's own try is answered whatever it was told before.
void LoggingControl::toggle() {
    wanted_ = !on();
    if (wanted_ && !log_.usable()) {
        const FileOutcome opened = log_.open();
        if (!opened) events_.problem(fileProblem("log", log_, opened.result));
        wanted_ = static_cast<bool>(opened);
    }
    reader_.set(wanted_);
}

// A problem is told once until it changes, however many SIGHUPs meet it.
void LoggingControl::reopen() {
    if (!wanted_ && !log_.usable()) return;
    const FileOutcome opened = log_.open();
    tellFileTurn(events_, "log", log_, opened, wanted_);
    reader_.set(opened && wanted_);
}

// Quiet while the log fails as it did: that was told when it failed.
void LoggingControl::retry() {
    if (!failed()) return;
    const FileOutcome opened = log_.retry();
    tellFileTurn(events_, "log", log_, opened, true);
    reader_.set(static_cast<bool>(opened));
}

}  // namespace tessivane

#include "logger/log_switch.h"

#include "logger/file_problem.h"

namespace tessivane {

FileResult LogSwitch::start(bool wanted) {
    wanted_ = wanted;
    const FileResult opened = wanted ? log_.open() : FileResult{};
    reader_.set(wanted && opened);
    return opened;
}

void LogSwitch::toggle() {
    wanted_ = !on();
    if (wanted_ && !log_.usable() && !openAgain(false)) wanted_ = false;
    reader_.set(wanted_);
}

void LogSwitch::reopen() {
    if (!wanted_ && !log_.usable()) return;
    reader_.set(openAgain(true) && wanted_);
}

// Quiet while the log stays unusable: that was told when it failed.
void LogSwitch::retry() {
    if (!failed() || !log_.open()) return;
    tellUsableAgain();
    reader_.set(true);
}

void LogSwitch::tellUsableAgain() {
    events_.problemOver(fileUsableAgain("log", log_) + "; logging is on");
}

// Tells what came of it: "unusable" (with "logging is off" where the user
// had it on), or "usable again" after a failure.
bool LogSwitch::openAgain(bool toldOff) {
    const bool failedBefore = log_.error() != 0;  // not only never opened
    const FileResult opened = log_.open();
    if (!opened) {
        events_.problem(fileProblem("log", log_, opened) + (toldOff ? "; logging is off" : ""));
        return false;
    }
    if (failedBefore && wanted_) tellUsableAgain();
    return true;
}

}  // namespace tessivane

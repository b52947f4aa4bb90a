#include "logger/watched_line.h"

#include <cerrno>
#include <cstring>

#include "logger/line_holder.h"

namespace tessivane {

std::string describeOpenError(int error, const std::string& path) {
    if (error == ENOTTY) return "not a terminal";
    if (error == EACCES) return "permission denied; is the user in the dialout group?";
    if (error == EBUSY) return "in use by " + lineHolder(path);
    return std::strerror(error);
}

LineSource::Opened WatchedLine::open() {
    const Opened opened = line_.open();
    if (opened == Opened::Yes && !isOpen_) {
        char time[9];
        formatLogTime(clock_.now(), time);
        tell(wasOpen_ ? "reconnected at " + std::string(time) : "open", true);
        isOpen_ = wasOpen_ = true;
    } else if (opened != Opened::Yes) {
        tell("waiting for the device (" + describeOpenError(line_.openError(), line_.path()) + ")",
             false);
    }
    return opened;
}

int WatchedLine::read(char* buffer, int count) {
    const int n = line_.read(buffer, count);
    if (n == kGone && isOpen_) {
        isOpen_ = false;
        tell("device gone", false);
    }
    return n;
}

// Each state once: a device that stays away is not told every second.
void WatchedLine::tell(const std::string& state, bool open) {
    if (state == told_) return;
    told_ = state;
    events_.portState(line_.path(), state, open);
}

}  // namespace tessivane

// Logging as the user set it and as the log allows: on while the user wants
// it and the log takes lines. The user's wish outlives a failure of the
// log (a full disk), so that the log is taken up again once it is usable;
// a try of the user's own that fails ends the wish. Main thread only,
// except the reader's switch.
#pragma once

#include "acquisition/logging_switch.h"
#include "logger/append_file.h"
#include "logger/events.h"

namespace tessivane {

class LoggingControl {
public:
    LoggingControl(AppendFile& log, Events& events) : log_(log), events_(events) {}

    // At the start, as the command line asks. Fails when the log is wanted
    // and unusable; nothing is told.
    FileResult start(bool wanted);
    // The user's key: on if off (opening an unusable log again), else off.
    void toggle();
    // SIGHUP: the log opened again by name if it is open or wanted.
    void reopen();
    // By itself, now and then: a log that failed while wanted, again. The
    // reader's next rise tries it; a line written whole makes it usable.
    void retry();
    // Wanted, but the log failed: retry() has something to do.
    bool failed() const { return wanted_ && log_.error() != 0; }

    // Lines are logged: the reader's switch is on and the log takes them.
    bool on() const { return reader_.isOn() && log_.error() == 0; }
    // The reader's switch, which the reader turns off when the log refuses
    // a line; on also while a log that failed is tried again.
    LoggingSwitch& reader() { return reader_; }

private:
    AppendFile& log_;
    Events& events_;
    LoggingSwitch reader_;
    bool wanted_ = false;
};

}  // namespace tessivane

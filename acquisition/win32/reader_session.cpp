#include "acquisition/win32/reader_session.h"

#include "acquisition/reader.h"

namespace tessivane {

ReaderSession::ReaderSession(int portIndex, LoggingSwitch& logging,
                             std::unique_ptr<ReadingSink> display)
    : logging_(logging), display_(std::move(display)), port_(portIndex) {
    // Here, on the window's thread before the reader starts, so that a
    // Start Logging pressed while the reader opens the log or the port
    // stands.
    logging_.set(false);
}

int ReaderSession::run() {
    // The log first: opening a port can take a while, and Start Logging
    // must find out at once whether the log is usable.
    log_.open();
    return runReader({port_, *display_, log_, clock_, logging_, stop_});
}

}  // namespace tessivane

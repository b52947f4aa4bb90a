#include "acquisition/win32/reader_thread.h"

#include "acquisition/reader.h"

namespace tessivane {

UINT ReaderThreadProc(LPVOID parameter) {
    const std::unique_ptr<std::shared_ptr<ReaderSession>> handed(
        static_cast<std::shared_ptr<ReaderSession>*>(parameter));
    ReaderSession& session = **handed;
    // The log first: opening a port can take a while, and Start Logging
    // must find out at once whether the log is usable.
    session.logging = 0;
    session.log.open();
    return static_cast<UINT>(runReader({session.port, *session.display, session.log, session.clock,
                                        session.logging, session.stop}));
}

}  // namespace tessivane

#include "acquisition/win32/reader_thread.h"

#include "acquisition/reader.h"

namespace tessivane {

UINT ReaderThreadProc(LPVOID parameter) {
    const std::unique_ptr<std::shared_ptr<ReaderSession>> handed(
        static_cast<std::shared_ptr<ReaderSession>*>(parameter));
    ReaderSession& session = **handed;
    session.port.open(session.portIndex);
    session.log.open();
    const ReaderPorts ports{session.port,  *session.display, session.log,
                            session.clock, session.logging,  session.stop};
    return static_cast<UINT>(runReader(ports));
}

}  // namespace tessivane

#include "acquisition/win32/reader_session.h"

#include <memory>

#include <gtest/gtest.h>

#include "fresh_folder.h"
#include "tests/fakes/fake_ports.h"

namespace tessivane {
namespace {

using ReaderSessionTest = InFreshFolder;

// The window takes presses as soon as it shows, which may be before the
// reader thread has run at all, or while it still opens the log or the port.
TEST_F(ReaderSessionTest, StartLoggingPressedBeforeTheReaderRunsStands) {
    LoggingSwitch logging;
    logging.set(true);
    ReaderSession session(-1, logging, std::make_unique<RecordingSink>());
    EXPECT_FALSE(logging.isOn());
    logging.set(true);  // Start Logging
    session.requestStop();
    session.run();
    EXPECT_TRUE(logging.isOn());
}

}  // namespace
}  // namespace tessivane

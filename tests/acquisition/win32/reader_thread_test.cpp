#include "acquisition/win32/reader_thread.h"

#include <atomic>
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
    std::atomic<int> logging{1};
    ReaderSession session(-1, logging, std::make_unique<RecordingDisplay>());
    EXPECT_EQ(logging, 0);
    logging = 1;  // Start Logging
    session.requestStop();
    session.run();
    EXPECT_EQ(logging, 1);
}

}  // namespace
}  // namespace tessivane

/*
 * Runs AppendFile against real files in the test folder and against /dev/full, then reads the
 * result back through a separate stream. The tests follow one life cycle: open() claims the file
 * and may write a header, append() adds a line, and after a cut-off append the object refuses more
 * until open() succeeds again. The fixture prepares the file's earlier state and removes the file
 * afterwards.
 */
#include "acquisition/posix/append_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <fstream>
#include <sstream>

namespace tessivane {
namespace {

class AppendFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The test's name is part of the path, so tests of this fixture do not share a file even
        // when run side by side.
        path = testing::TempDir() + "append_file_test_" +
               testing::UnitTest::GetInstance()->current_test_info()->name();
        std::remove(path.c_str());
    }
    void TearDown() override { std::remove(path.c_str()); }

    std::string contents() const {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }
    void write(const std::string& text) const { std::ofstream(path, std::ios::binary) << text; }

    std::string path;
};

TEST_F(AppendFileTest, CreatesTheFileAndAppendsToWhatIsThere) {
    {
        // The inner block destroys this writer before the next one opens the same path; a writer
        // still alive would make the second open() fail.
        AppendFile file(path);
        ASSERT_TRUE(file.open());
        EXPECT_TRUE(file.append("one\r\n", 5));
    }
    AppendFile file(path);
    ASSERT_TRUE(file.open());
    EXPECT_TRUE(file.append("two\r\n", 5));
    EXPECT_EQ(contents(), "one\r\ntwo\r\n");
}

TEST_F(AppendFileTest, HeaderOnlyIntoAnEmptyFile) {
    const struct {
        const char* before;  // nullptr: no file
        const char* after;
    } cases[] = {{nullptr, "h\r\nrow\r\n"}, {"", "h\r\nrow\r\n"}, {"old\r\n", "old\r\nrow\r\n"}};
    // Each round starts from no file, an empty one or one with a line; only the last must stay
    // without a header.
    for (const auto& c : cases) {
        std::remove(path.c_str());
        if (c.before) write(c.before);
        {
            AppendFile file(path);
            ASSERT_TRUE(file.open("h\r\n"));
            ASSERT_TRUE(file.append("row\r\n", 5));
        }
        EXPECT_EQ(contents(), c.after) << (c.before ? c.before : "no file");
    }
}

TEST_F(AppendFileTest, SecondWriterIsRefusedWhileReadersStillRead) {
    AppendFile first(path);
    ASSERT_TRUE(first.open());
    ASSERT_TRUE(first.append("line\r\n", 6));
    AppendFile second(path);
    EXPECT_FALSE(second.open());
    EXPECT_EQ(second.error(), EWOULDBLOCK);
    EXPECT_EQ(describeFileError(second.error()), "another program is writing it");
    EXPECT_FALSE(second.append("x\r\n", 3));
    // Reading here while the first writer is still open shows that its claim on the file keeps out
    // writers, not readers.
    EXPECT_EQ(contents(), "line\r\n");
}

TEST_F(AppendFileTest, ReopenAfterRotationWritesToANewFileByTheName) {
    AppendFile file(path);
    ASSERT_TRUE(file.open("h\r\n"));
    ASSERT_TRUE(file.append("a\r\n", 3));
    const std::string rotated = path + ".1";
    ASSERT_EQ(std::rename(path.c_str(), rotated.c_str()), 0);
    // The object still holds the renamed file at this point. open() has to go by the path again,
    // find nothing there and create a new file, which is empty and so gets the header.
    ASSERT_TRUE(file.open("h\r\n"));
    ASSERT_TRUE(file.append("b\r\n", 3));
    EXPECT_EQ(contents(), "h\r\nb\r\n");
    std::ifstream old(rotated, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(old), {}), "h\r\na\r\n");
    std::remove(rotated.c_str());
}

// A file size limit makes the system take only part of a line, as a disk
// that fills up does.
TEST_F(AppendFileTest, ShortWriteIsCutBackToWholeLinesAndRefusesMore) {
    AppendFile file(path);
    ASSERT_TRUE(file.open());
    ASSERT_TRUE(file.append("0123456789\r\n", 12));
    rlimit old;
    getrlimit(RLIMIT_FSIZE, &old);
    // The file holds 12 bytes, so a limit of 20 leaves room for 8 of the next 12. Only the soft
    // limit is lowered, which lets the old value be restored without privileges.
    const rlimit limit = {20, old.rlim_max};
    // By default SIGXFSZ ends the process; ignored, it lets the write report an error instead.
    const auto oldHandler = signal(SIGXFSZ, SIG_IGN);
    setrlimit(RLIMIT_FSIZE, &limit);
    const bool appended = file.append("0123456789\r\n", 12);
    // The limit applies to the whole process, so it is lifted before any check can write output of
    // its own.
    setrlimit(RLIMIT_FSIZE, &old);
    signal(SIGXFSZ, oldHandler);
    EXPECT_FALSE(appended);
    EXPECT_NE(file.error(), 0);
    EXPECT_EQ(contents(), "0123456789\r\n");
    EXPECT_FALSE(file.append("x\r\n", 3)) << "unusable until opened again";
    EXPECT_FALSE(file.usable());
    ASSERT_TRUE(file.open());
    EXPECT_TRUE(file.append("x\r\n", 3));
}

TEST_F(AppendFileTest, FullDeviceFailsTheFirstWrite) {
    // On Linux this device opens normally but answers each write with ENOSPC, so the error first
    // shows at append(), or at open() when a header has to be written.
    AppendFile full("/dev/full");
    ASSERT_TRUE(full.open());
    EXPECT_FALSE(full.append("x\r\n", 3));
    EXPECT_EQ(full.error(), ENOSPC);
    AppendFile withHeader("/dev/full");
    EXPECT_FALSE(withHeader.open("h\r\n"));
}

TEST_F(AppendFileTest, MissingFolderIsUnusable) {
    AppendFile file(testing::TempDir() + "no-such-folder/log");
    EXPECT_FALSE(file.open());
    EXPECT_EQ(file.error(), ENOENT);
    EXPECT_FALSE(file.usable());
}

}  // namespace
}  // namespace tessivane

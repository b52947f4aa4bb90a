/*
 * Exercises AppendFile on real files, named pipes and /dev/full. A test opens a file by name, with
 * or without a header, appends lines and reads the result back through the name or the pipe. After
 * a failed append the file refuses lines until open() or retry(), and it counts as usable again
 * once a whole line has been written. The turn in each FileOutcome tells such a change once, while
 * error() keeps the cause until then.
 */
#include "logger/append_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fstream>
#include <functional>
#include <sstream>
#include <thread>

#include "tests/support/temp_folder.h"

namespace tessivane {
namespace {

class AppendFileTest : public ::testing::Test {
protected:
    void SetUp() override { path = folder.file("file"); }

    // Opens the path anew on each call, so it shows the file that has the name now, which after a
    // rename or removal need not be the one an AppendFile holds.
    std::string contents() const {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }
    void write(const std::string& text) const { std::ofstream(path, std::ios::binary) << text; }

    TempFolder folder;
    std::string path;
};

TEST_F(AppendFileTest, CreatesTheFileAndAppendsToWhatIsThere) {
    {
        // The block ends this writer before the next one opens the file: while it lives, a second
        // open() fails with EBUSY.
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
    for (const auto& c : cases) {
        // Clears away what the case before left, so that nullptr really means no file.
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
    EXPECT_EQ(second.error(), EBUSY);
    EXPECT_FALSE(second.append("x\r\n", 3));
    EXPECT_EQ(contents(), "line\r\n");
}

TEST_F(AppendFileTest, ReopenAfterRotationWritesToANewFileByTheName) {
    AppendFile file(path);
    ASSERT_TRUE(file.open("h\r\n"));
    ASSERT_TRUE(file.append("a\r\n", 3));
    const std::string rotated = path + ".1";
    ASSERT_EQ(std::rename(path.c_str(), rotated.c_str()), 0);
    // A rename does not disturb an open descriptor, so without this second open() the next line
    // would go to the renamed file.
    ASSERT_TRUE(file.open("h\r\n"));
    ASSERT_TRUE(file.append("b\r\n", 3));
    EXPECT_EQ(contents(), "h\r\nb\r\n");
    std::ifstream old(rotated, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(old), {}), "h\r\na\r\n");
}

// A file size limit makes the system take only part of a line, as a disk
// that fills up does, or none of it (-1, EFBIG) once the file is at it.
bool appendWithSizeLimit(AppendFile& file, rlim_t bytes, const std::string& line) {
    rlimit old;
    getrlimit(RLIMIT_FSIZE, &old);
    // Only the soft limit is lowered; with the hard limit left alone, the old value can be set
    // again without privileges.
    const rlimit limit = {bytes, old.rlim_max};
    // Writing at the limit raises SIGXFSZ, which by default ends the process. Ignored, it lets the
    // write return EFBIG instead.
    const auto oldHandler = signal(SIGXFSZ, SIG_IGN);
    setrlimit(RLIMIT_FSIZE, &limit);
    const bool appended = static_cast<bool>(file.append(line.data(), line.size()));
    // The limit holds for the whole process, so it is lifted before anything else writes a file.
    setrlimit(RLIMIT_FSIZE, &old);
    signal(SIGXFSZ, oldHandler);
    return appended;
}

TEST_F(AppendFileTest, ShortOrFailedWriteLeavesOnlyWholeLinesAndRefusesMore) {
    // With 12 bytes there and a limit of 20, only 8 of the line's 12 bytes fit, and the file must
    // be cut back to 12. With a limit of 5 it goes back to empty. At a limit of 12 nothing is
    // taken, and the error is the system's own EFBIG rather than ENOSPC.
    const struct {
        const char* what;
        const char* before;
        rlim_t limit;
        int error;
    } cases[] = {
        {"short write after a line", "0123456789\r\n", 20, ENOSPC},
        {"short first write into an empty file", "", 5, ENOSPC},
        {"no byte taken", "0123456789\r\n", 12, EFBIG},
    };
    for (const auto& c : cases) {
        std::remove(path.c_str());
        write(c.before);
        AppendFile file(path);
        ASSERT_TRUE(file.open());
        EXPECT_FALSE(appendWithSizeLimit(file, c.limit, "0123456789\r\n")) << c.what;
        EXPECT_EQ(file.error(), c.error) << c.what;
        EXPECT_EQ(contents(), c.before) << c.what;
        EXPECT_FALSE(file.append("x\r\n", 3)) << c.what << ": unusable until opened again";
        EXPECT_FALSE(file.usable()) << c.what;
        // Opening again does not clear the error or report a turn; the append below does both.
        const FileOutcome opened = file.open();
        ASSERT_TRUE(opened) << c.what;
        EXPECT_EQ(opened.turn, FileTurn::None) << c.what;
        EXPECT_FALSE(file.usable()) << c.what << ": opened is not usable, a whole line is";
        EXPECT_EQ(file.error(), c.error) << c.what;
        EXPECT_EQ(file.append("x\r\n", 3).turn, FileTurn::UsableAgain) << c.what;
        EXPECT_TRUE(file.usable()) << c.what;
        EXPECT_EQ(file.error(), 0) << c.what;
        EXPECT_EQ(contents(), c.before + std::string("x\r\n")) << c.what;
    }
}

// Checked at most once a second: lines in the second after the change may
// still reach the old file, none after it.
TEST_F(AppendFileTest, FileRemovedOrReplacedIsTakenUpAgainByItsName) {
    const std::string other = path + ".other";
    const struct {
        const char* what;
        std::function<void()> change;
        const char* after;
    } cases[] = {
        {"removed", [&] { std::remove(path.c_str()); }, "h\r\nb\r\n"},
        {"replaced",
         [&] {
             std::ofstream(other, std::ios::binary) << "h\r\nnew\r\n";
             std::rename(other.c_str(), path.c_str());
         },
         "h\r\nnew\r\nb\r\n"},
    };
    for (const auto& c : cases) {
        std::remove(path.c_str());
        AppendFile file(path);
        ASSERT_TRUE(file.open("h\r\n"));
        ASSERT_TRUE(file.append("a\r\n", 3));
        c.change();
        // Longer than the second between checks, so the next append is due to look at the name
        // again.
        std::this_thread::sleep_for(std::chrono::milliseconds(1050));
        // The change is noticed inside append(), so time passing alone reports nothing.
        EXPECT_FALSE(file.takeReplaced());
        ASSERT_TRUE(file.append("b\r\n", 3)) << c.what;
        EXPECT_TRUE(file.takeReplaced()) << c.what;
        EXPECT_FALSE(file.takeReplaced()) << c.what << ": told once";
        EXPECT_EQ(contents(), c.after) << c.what;
    }
}

TEST_F(AppendFileTest, FileCutToNothingGetsItsHeaderAgain) {
    AppendFile file(path);
    ASSERT_TRUE(file.open("h\r\n"));
    ASSERT_TRUE(file.append("a\r\n", 3));
    // The file stays the same one and is merely empty, so the header is written again before "b"
    // but no replacement is reported.
    ASSERT_EQ(truncate(path.c_str(), 0), 0);  // as copytruncate leaves it
    ASSERT_TRUE(file.append("b\r\n", 3));
    ASSERT_TRUE(file.append("c\r\n", 3));
    EXPECT_EQ(contents(), "h\r\nb\r\nc\r\n");
    EXPECT_FALSE(file.takeReplaced());
}

// A pipe is always empty: its reader gets the header once, before the rows.
TEST_F(AppendFileTest, PipeGetsItsHeaderOnlyWhenOpened) {
    ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
    // O_NONBLOCK lets the reading end open with no writer there yet. It must come first, because
    // opening a pipe for writing without waiting fails while nobody reads it.
    const int reader = ::open(path.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    AppendFile pipe(path);
    ASSERT_TRUE(pipe.open("h\r\n"));
    for (const char* row : {"a\r\n", "b\r\n", "c\r\n"}) ASSERT_TRUE(pipe.append(row, 3));
    char buffer[256];
    const ssize_t n = read(reader, buffer, sizeof buffer);
    close(reader);
    EXPECT_EQ(std::string(buffer, std::max<ssize_t>(n, 0)), "h\r\na\r\nb\r\nc\r\n");
}

// A failure is a turn once; tries that meet it again are not.
TEST_F(AppendFileTest, FullDeviceFailsEveryTryAsOneTurn) {
    // /dev/full can be opened, but each write to it fails with ENOSPC.
    AppendFile full("/dev/full");
    ASSERT_TRUE(full.open());
    EXPECT_EQ(full.append("x\r\n", 3).turn, FileTurn::Failed);
    EXPECT_EQ(full.error(), ENOSPC);
    for (int i = 0; i < 3; ++i) {
        // Rounds 0 and 2 use retry(), round 1 uses open(): both allow another try, and neither
        // makes the same failure count as new.
        ASSERT_TRUE(i % 2 == 0 ? full.retry() : full.open());
        const FileOutcome again = full.append("x\r\n", 3);
        EXPECT_EQ(again.result.error, static_cast<unsigned long>(ENOSPC));
        EXPECT_EQ(again.turn, FileTurn::None) << i;
    }
    AppendFile withHeader("/dev/full");
    // The header is written during open(), so here the full device already shows at that point.
    EXPECT_FALSE(withHeader.open("h\r\n"));
}

// Never waits for a reader that stopped reading: a full pipe takes no line,
// or part of one, and stays open for its reader until it is tried again.
TEST_F(AppendFileTest, PipeWhoseReaderStallsTakesWholeLinesOrNone) {
    ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
    const int reader = ::open(path.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    AppendFile pipe(path);
    ASSERT_TRUE(pipe.open());
    const std::string line = "07 14:03:09 11/05/04\r\n";
    FileOutcome written;
    int lines = 0;
    // Runs until the pipe refuses a line, whose outcome stays in written; the bound ends the loop
    // should that never happen.
    for (; lines < 100000 && (written = pipe.append(line.data(), line.size())); ++lines) {
    }
    EXPECT_EQ(written.result.error, static_cast<unsigned long>(EAGAIN));
    EXPECT_EQ(written.turn, FileTurn::Failed);
    EXPECT_GT(lines, 0);
    std::string taken;
    char buffer[4096];
    // The reader does not block, so once the pipe is drained read() gives -1 and the loop ends.
    for (ssize_t n; (n = read(reader, buffer, sizeof buffer)) > 0;) taken.append(buffer, n);
    EXPECT_EQ(taken.size(), lines * line.size()) << "whole lines only";
    EXPECT_FALSE(pipe.append(line.data(), line.size())) << "refused until tried again";
    ASSERT_TRUE(pipe.retry());
    EXPECT_EQ(pipe.append(line.data(), line.size()).turn, FileTurn::UsableAgain);
    EXPECT_EQ(read(reader, buffer, sizeof buffer), static_cast<ssize_t>(line.size()))
        << "the same pipe: the reader never saw its end";
    close(reader);
}

TEST_F(AppendFileTest, MissingFolderIsUnusable) {
    AppendFile file(folder.file("no-such-folder/log"));
    EXPECT_FALSE(file.open());
    EXPECT_EQ(file.error(), ENOENT);
    EXPECT_FALSE(file.usable());
}

}  // namespace
}  // namespace tessivane

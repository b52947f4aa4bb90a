/*
 * Runs EventLogFile on real files in the fresh current folder that InFreshFolder gives each test.
 * The lines carry one fixed time, so the whole file can be compared as text. An open log shuts out
 * every other opener, so written lines are looked for only after the holder's scope has ended.
 */
#include "acquisition/win32/event_log_file.h"

#include <windows.h>

#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "fresh_folder.h"

namespace tessivane {
namespace {

class EventLogFileTest : public InFreshFolder {
protected:
    // Binary mode keeps each line's \r\n as written. A file that cannot be opened gives an empty
    // string, just as an empty file does.
    static std::string contents() {
        std::ifstream file(EventLogFile::kFileName, std::ios::binary);
        std::stringstream all;
        all << file.rdbuf();
        return all.str();
    }

    static LogLine lineFor(int channel) {
        return composeLogLine(channel, {2004, 11, 5, 14, 3, 9, 0, 0});
    }
};

TEST_F(EventLogFileTest, IsCreatedEmptyWhenMissing) {
    EventLogFile log;
    log.open();
    EXPECT_EQ(log.failure(), 0u);
    // For a missing file the call returns a value with all bits set, so this check fails then too,
    // not only for a folder.
    EXPECT_EQ(GetFileAttributesA(EventLogFile::kFileName) & FILE_ATTRIBUTE_DIRECTORY, 0u);
    EXPECT_EQ(contents(), "");
}

TEST_F(EventLogFileTest, EachRunAppendsAfterTheLast) {
    // The log is destroyed at the end of each pass, which frees the file for the next one to open.
    for (int channel : {7, 30}) {
        EventLogFile run;
        run.open();
        ASSERT_TRUE(run.append(lineFor(channel)));
        ASSERT_TRUE(run.append(lineFor(0)));
    }
    EXPECT_EQ(contents(),
              "07 14:03:09 11/05/04\r\n00 14:03:09 11/05/04\r\n"
              "30 14:03:09 11/05/04\r\n00 14:03:09 11/05/04\r\n");
}

TEST_F(EventLogFileTest, SecondOpenWhileHeldIsUnusableAndSaysWhy) {
    {
        EventLogFile first;
        first.open();
        EventLogFile second;
        second.open();
        EXPECT_EQ(second.failure(), static_cast<DWORD>(ERROR_SHARING_VIOLATION));
        EXPECT_EQ(second.append(lineFor(1)).error, static_cast<DWORD>(ERROR_SHARING_VIOLATION));
        EXPECT_TRUE(first.append(lineFor(2)));
        EXPECT_EQ(contents(), "") << "nobody else may read the log while it is held";
    }
    EXPECT_EQ(contents(), "02 14:03:09 11/05/04\r\n");
}

TEST_F(EventLogFileTest, RetryTriesAgainAndAppendsAtTheEndOnceTheHolderLetsGo) {
    EventLogFile second;
    {
        EventLogFile first;
        first.open();
        ASSERT_TRUE(first.append(lineFor(1)));
        second.open();
        EXPECT_EQ(second.retry(), static_cast<DWORD>(ERROR_SHARING_VIOLATION)) << "still held";
        EXPECT_FALSE(second.append(lineFor(2)));
    }
    EXPECT_EQ(second.retry(), 0u);
    EXPECT_TRUE(second.append(lineFor(3)));
    EXPECT_EQ(second.retry(), 0u) << "a usable log is kept as it is";
    EXPECT_TRUE(second.append(lineFor(4)));
    EXPECT_EQ(contents(), "") << "held by the second now";
    EXPECT_EQ(second.failure(), 0u);
}

TEST_F(EventLogFileTest, RetryReportsTheReasonOfThatAttempt) {
    // A folder under the log's name makes the first open fail. Once it is gone and another log
    // holds the file, retry() has to give the new reason, not the one kept from open().
    ASSERT_TRUE(CreateDirectoryA(EventLogFile::kFileName, nullptr));
    EventLogFile log;
    log.open();
    const DWORD taken = log.failure();
    EXPECT_NE(taken, 0u);
    ASSERT_TRUE(RemoveDirectoryA(EventLogFile::kFileName));
    {
        EventLogFile holder;
        holder.open();
        EXPECT_EQ(log.retry(), static_cast<DWORD>(ERROR_SHARING_VIOLATION));
    }
    EXPECT_EQ(log.retry(), 0u);
}

TEST_F(EventLogFileTest, PathNamesTheFileInTheCurrentFolder) {
    EventLogFile log;
    const std::string path = log.path();
    const std::string suffix = std::string("\\") + EventLogFile::kFileName;
    // Also keeps the subtraction below from wrapping around on a short path.
    ASSERT_GT(path.size(), suffix.size());
    EXPECT_EQ(path.substr(path.size() - suffix.size()), suffix);
}

}  // namespace
}  // namespace tessivane

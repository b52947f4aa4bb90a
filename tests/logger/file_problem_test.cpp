/*
 * Checks the sentences a user reads when a file cannot be written or works again. Real failures
 * are provoked and handed to fileProblem(); made-up outcomes go through tellFileTurn(), whose
 * lines RecordingEvents collects.
 */
#include "logger/file_problem.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <string>
#include <vector>

#include "recording_events.h"
#include "tests/support/temp_folder.h"

namespace tessivane {
namespace {

// Each failure as the system gives it, and the words the user reads.
TEST(FileProblemTest, TellsTheFileAndWhyInTheUsersWords) {
    const TempFolder folder;
    const std::string held = folder.file("held");
    const std::string fifo = folder.file("fifo");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // Holds the file open through the loop below, so that the first case finds it taken.
    AppendFile writer(held);
    ASSERT_TRUE(writer.open());

    const struct {
        std::string path;
        const char* expected;
    } cases[] = {
        {held, " unusable: another program is writing it"},
        {fifo, " unusable: a pipe that nobody reads"},
        {"/dev/full", " unusable: No space left on device"},
    };
    for (const auto& c : cases) {
        AppendFile file(c.path);
        FileResult failure = file.open().result;
        // /dev/full opens without complaint and fails at the first line; the other two fail in
        // open(), and that result is kept.
        if (failure) failure = file.append("x\r\n", 3).result;
        EXPECT_EQ(fileProblem("log", file, failure), "log " + c.path + c.expected);
    }
}

TEST(FileProblemTest, TellsTheFileUsableAgain) {
    AppendFile file("Tessivane.log");
    EXPECT_EQ(fileUsableAgain("readings", file), "readings Tessivane.log usable again");
}

TEST(FileProblemTest, TellsEachTurnOnceAndTheLogsSwitchWithIt) {
    AppendFile file("/dev/full");
    RecordingEvents events;
    const FileOutcome full = {{ENOSPC}, FileTurn::Failed};
    const FileOutcome again = {{ENOSPC}, FileTurn::None};
    const FileOutcome written = {{}, FileTurn::UsableAgain};
    // Four outcomes give two lines, since the two with turn None say nothing. The last argument
    // adds the words about logging being off or on.
    for (const FileOutcome& outcome : {full, again, written, FileOutcome{}})
        tellFileTurn(events, "log", file, outcome, true);
    // Without the last argument the line ends after the reason, as suits a file that no switch
    // belongs to.
    tellFileTurn(events, "readings", file, full);
    EXPECT_EQ(events.lines, (std::vector<std::string>{
                                "log /dev/full unusable: No space left on device; logging is off",
                                "log /dev/full usable again; logging is on",
                                "readings /dev/full unusable: No space left on device"}));
}

}  // namespace
}  // namespace tessivane

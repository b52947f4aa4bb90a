#include "logger/file_problem.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <string>

namespace tessivane {
namespace {

// Each failure as the system gives it, and the words the user reads.
TEST(FileProblemTest, TellsTheFileAndWhyInTheUsersWords) {
    const std::string held = testing::TempDir() + "file_problem_test_held";
    const std::string fifo = testing::TempDir() + "file_problem_test_fifo";
    std::remove(held.c_str());
    std::remove(fifo.c_str());
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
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
        FileResult failure = file.open();
        if (failure) failure = file.append("x\r\n", 3);
        EXPECT_EQ(fileProblem("log", file, failure), "log " + c.path + c.expected);
    }
    std::remove(held.c_str());
    std::remove(fifo.c_str());
}

TEST(FileProblemTest, TellsTheFileUsableAgain) {
    AppendFile file("Tessivane.log");
    EXPECT_EQ(fileUsableAgain("readings", file), "readings Tessivane.log usable again");
}

}  // namespace
}  // namespace tessivane

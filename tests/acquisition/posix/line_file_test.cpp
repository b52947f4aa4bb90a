#include "acquisition/line_file.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "tests/support/temp_folder.h"

namespace tessivane {
namespace {

// A reopen without a rotation before it (a SIGHUP sent by hand) must not be
// refused by the lock the file itself still holds.
TEST(LineFileTest, OpeningAgainWhileOpenTakesTheSameFileBack) {
    const TempFolder folder;
    const std::string path = folder.file("file");
    {
        LineFile file;
        ASSERT_TRUE(file.open(path.c_str()));
        ASSERT_TRUE(file.write("a\r\n", 3));
        ASSERT_TRUE(file.open(path.c_str()));
        ASSERT_TRUE(file.write("b\r\n", 3));
    }
    std::ifstream in(path, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "a\r\nb\r\n");
}

}  // namespace
}  // namespace tessivane

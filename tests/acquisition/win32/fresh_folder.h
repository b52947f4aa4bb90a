// Runs each test in a fresh folder of its own, as the program runs in its
// own folder and creates its log there.
#pragma once

#include <windows.h>

#include <string>

#include <gtest/gtest.h>

#include "acquisition/win32/event_log_file.h"

namespace tessivane {

class InFreshFolder : public ::testing::Test {
protected:
    void SetUp() override {
        char temp[MAX_PATH];
        GetTempPathA(MAX_PATH, temp);
        folder_ = std::string(temp) + "tessivane-log-test-" + std::to_string(GetTickCount()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name();
        ASSERT_TRUE(CreateDirectoryA(folder_.c_str(), nullptr));
        GetCurrentDirectoryA(MAX_PATH, previous_);
        ASSERT_TRUE(SetCurrentDirectoryA(folder_.c_str()));
    }
    void TearDown() override {
        SetCurrentDirectoryA(previous_);
        DeleteFileA((folder_ + "\\" + EventLogFile::kFileName).c_str());
        RemoveDirectoryA(folder_.c_str());
    }

private:
    std::string folder_;
    char previous_[MAX_PATH] = {};
};

}  // namespace tessivane

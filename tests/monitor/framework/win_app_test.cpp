/*
 * Checks the application object's names against the running executable, and its integer settings
 * against the registry. The settings tests share a fixture that deletes one key tree under
 * HKEY_CURRENT_USER before and after each test and gives the application object the key's name in
 * between. Values are written through the application object or straight into the registry, so
 * reading is also tried on types other than the DWORD that WriteProfileInt stores.
 */
#include <gtest/gtest.h>

#include <string>

#include "monitor/framework/framework.h"

namespace {

std::string ModulePath() {
    char path[MAX_PATH] = "";
    ::GetModuleFileNameA(NULL, path, sizeof path);
    return path;
}

TEST(WinAppNames, ComeFromTheExecutable) {
    CWinApp* app = AfxGetApp();
    ASSERT_NE(app, nullptr);
    std::string path = ModulePath();  // ...\framework_tests.exe
    EXPECT_EQ(app->m_appName, "framework_tests");
    // Dropping the last 4 characters removes ".exe", so a path ending in framework_tests.exe must
    // become one ending in framework_tests.HLP.
    EXPECT_EQ(app->m_helpFilePath, path.substr(0, path.size() - 4) + ".HLP");
}

const char kRegistryKey[] = "TessivaneFrameworkTest";
// The last part is the application name, so the tests find the settings only while the executable
// is called framework_tests.
const char kAppKeyPath[] = "Software\\TessivaneFrameworkTest\\framework_tests";

// Each test starts and ends with no settings of the test program.
class Profile : public ::testing::Test {
protected:
    void SetUp() override {
        // Clears what an aborted run left behind, since TearDown does not run then.
        DeleteSettings();
        AfxGetApp()->SetRegistryKey(kRegistryKey);
    }
    void TearDown() override { DeleteSettings(); }

    static void DeleteSettings() {
        ::RegDeleteTreeA(HKEY_CURRENT_USER, "Software\\TessivaneFrameworkTest");
    }

    static std::string SectionPath(const char* section) {
        return std::string(kAppKeyPath) + "\\" + section;
    }

    static bool KeyExists(const std::string& path) {
        HKEY key;
        // Opening, unlike creating, leaves a missing key missing, so the check cannot bring about
        // what it tests for.
        if (::RegOpenKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) {
            return false;
        }
        ::RegCloseKey(key);
        return true;
    }

    static void StoreValue(const char* section, const char* entry, DWORD type, const void* data,
                           DWORD size) {
        ASSERT_EQ(::RegSetKeyValueA(HKEY_CURRENT_USER, SectionPath(section).c_str(), entry, type,
                                    data, size),
                  ERROR_SUCCESS);
    }
};

TEST_F(Profile, MissingValueGivesDefaultAndCreatesTheKeyPath) {
    EXPECT_EQ(AfxGetApp()->GetProfileInt("Fresh", "Missing", 7), 7u);
    EXPECT_TRUE(KeyExists(SectionPath("Fresh")));
}

TEST_F(Profile, WrittenValueIsReadBackAsDword) {
    ASSERT_TRUE(AfxGetApp()->WriteProfileInt("Settings", "Mode", -5));
    // The value comes back unsigned: -5 is read as 4294967291, and the cast turns it into -5
    // again.
    EXPECT_EQ(static_cast<int>(AfxGetApp()->GetProfileInt("Settings", "Mode", 0)), -5);

    DWORD type = 0;
    ASSERT_EQ(::RegGetValueA(HKEY_CURRENT_USER, SectionPath("Settings").c_str(), "Mode", RRF_RT_ANY,
                             &type, NULL, NULL),
              ERROR_SUCCESS);
    EXPECT_EQ(type, static_cast<DWORD>(REG_DWORD));
}

struct StoredValueCase {
    const char* name;
    DWORD type;
    const char* data;
    // Strings count their terminating NUL, so "3" has size 2 and "12345" has size 6.
    DWORD size;
    UINT expected;
};

class StoredValue : public Profile, public ::testing::WithParamInterface<StoredValueCase> {};

// A value that exists but is no 32-bit DWORD reads as -1, not as the
// default (which stands for "never stored") nor as some of its bytes.
TEST_P(StoredValue, OfAnotherTypeReadsAsMinusOne) {
    const StoredValueCase& c = GetParam();
    StoreValue("Stored", "Entry", c.type, c.data, c.size);
    // The default 99 differs from every expected value, so falling back to it would show.
    EXPECT_EQ(AfxGetApp()->GetProfileInt("Stored", "Entry", 99), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Profile, StoredValue,
    ::testing::Values(StoredValueCase{"DigitString", REG_SZ, "3", 2, 0xFFFFFFFF},
                      StoredValueCase{"EmptyString", REG_SZ, "", 1, 0xFFFFFFFF},
                      StoredValueCase{"FourBytes", REG_BINARY, "\x01\x02\x03\x04", 4, 0xFFFFFFFF},
                      StoredValueCase{"FiveBytes", REG_BINARY, "\x01\x02\x03\x04\x05", 5,
                                      0xFFFFFFFF},
                      StoredValueCase{"LongString", REG_SZ, "12345", 6, 0xFFFFFFFF}),
    [](const ::testing::TestParamInfo<StoredValueCase>& info) { return info.param.name; });

}  // namespace

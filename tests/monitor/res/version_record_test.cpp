// The version record: Explorer's properties page and installers read these
// exact fields, and resource compilers differ in how they lay them out.
#include "version_tree.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace {

using Strings = std::vector<std::pair<std::wstring, std::wstring>>;

// Comparing the result with a list checks the number, names and order of the children at once.
std::vector<std::wstring> keys(const VersionNode& node) {
    std::vector<std::wstring> result;
    for (const VersionNode& child : node.children) result.push_back(child.key);
    return result;
}

class VersionRecord : public ::testing::Test {
protected:
    // Loaded afresh for each test; a record that cannot be read throws here, before the test body
    // runs.
    VersionNode root = loadVersionTree();
};

TEST_F(VersionRecord, FixedInformation) {
    EXPECT_EQ(L"VS_VERSION_INFO", root.key);
    VS_FIXEDFILEINFO fixed;
    // Must hold before the copy below, which reads sizeof fixed bytes from the value.
    ASSERT_EQ(sizeof fixed, root.value.size());
    std::memcpy(&fixed, root.value.data(), sizeof fixed);
    EXPECT_EQ(0xFEEF04BDu, fixed.dwSignature);
    EXPECT_EQ(0x00010000u, fixed.dwFileVersionMS);
    EXPECT_EQ(0x00000001u, fixed.dwFileVersionLS);
    EXPECT_EQ(0x00010000u, fixed.dwProductVersionMS);
    EXPECT_EQ(0x00000001u, fixed.dwProductVersionLS);
    EXPECT_EQ(0x3Fu, fixed.dwFileFlagsMask);
    EXPECT_EQ(0u, fixed.dwFileFlags);
    EXPECT_EQ(static_cast<DWORD>(VOS__WINDOWS32), fixed.dwFileOS);
    EXPECT_EQ(static_cast<DWORD>(VFT_APP), fixed.dwFileType);
    EXPECT_EQ(0u, fixed.dwFileSubtype);
}

TEST_F(VersionRecord, OneUsEnglishUnicodeStringTableWithExactlyTheseStrings) {
    // An ASSERT, because the lines below index the first child without a check of their own.
    ASSERT_EQ((std::vector<std::wstring>{L"StringFileInfo", L"VarFileInfo"}), keys(root));
    const VersionNode& stringFileInfo = root.children[0];
    // The key is the language 0409 followed by the code page 04B0, both in hex; the Translation
    // value must name the same pair.
    ASSERT_EQ(std::vector<std::wstring>{L"040904B0"}, keys(stringFileInfo));
    Strings strings;
    for (const VersionNode& entry : stringFileInfo.children[0].children)
        strings.emplace_back(entry.key, entry.text);
    // The comparison covers order and empty entries too, so a compiler that drops the empty
    // CompanyName fails here.
    EXPECT_EQ((Strings{
                  {L"CompanyName", L""},
                  {L"FileDescription", L"TESSIVANE MFC Application"},
                  {L"FileVersion", L"1, 0, 0, 1"},
                  {L"InternalName", L"TESSIVANE"},
                  {L"LegalTrademarks", L""},
                  {L"OriginalFilename", L"TESSIVANE.EXE"},
                  {L"ProductName", L"TESSIVANE Application"},
                  {L"ProductVersion", L"1, 0, 0, 1"},
              }),
              strings);
}

TEST_F(VersionRecord, TranslationIsUsEnglishUnicode) {
    // This test does not check the root's keys first, so at() throws if there is no second child.
    const VersionNode& varFileInfo = root.children.at(1);
    ASSERT_EQ(std::vector<std::wstring>{L"Translation"}, keys(varFileInfo));
    // Language 0x0409, code page 1200 (0x04B0), both little-endian words.
    EXPECT_EQ((std::vector<BYTE>{0x09, 0x04, 0xB0, 0x04}), varFileInfo.children[0].value);
}

}  // namespace

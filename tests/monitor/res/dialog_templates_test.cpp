// The compiled dialog templates, control by control: resource compilers add
// or drop default styles (tab stops, groups, borders) without a word, and
// the dialog code relies on the template order for tabbing and radio groups.
#include "dialog_template.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <ostream>
#include <string>
#include <vector>

namespace {

// The bits all expected controls share. Styles are compared as whole words, so one default bit
// added or dropped by the resource compiler fails the test.
const DWORD kChild = WS_CHILD | WS_VISIBLE;
const DWORD kLabel = kChild | WS_GROUP | SS_LEFT;
const DWORD kIcon = kChild | SS_ICON;
// The button that Enter presses; each of the three dialogs has one, with the id IDOK.
const DWORD kDefaultButton = kChild | WS_TABSTOP | BS_DEFPUSHBUTTON;
const DWORD kButton = kChild | WS_TABSTOP | BS_PUSHBUTTON;
const DWORD kInputBox = kChild | WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL;
// Unlike the input box, a channel box is read-only and has no WS_BORDER.
const DWORD kChannelBox = kChild | WS_TABSTOP | ES_READONLY | ES_AUTOHSCROLL;
const DWORD kGroupBox = kChild | BS_GROUPBOX;
// Has neither a tab stop nor a group bit; the first button of a radio group adds WS_GROUP itself.
const DWORD kRadio = kChild | BS_AUTORADIOBUTTON;

// Controls without an id store 0xFFFFFFFF, which loadDialogTemplate casts to -1.
const int kNoId = -1;

// There is no extended style here because the test expects 0 for every control.
struct ExpectedControl {
    int id;
    std::wstring className;
    std::wstring text;
    DialogRect rect;
    DWORD style;
};

std::vector<ExpectedControl> aboutBoxControls() {
    return {
        {kNoId, L"STATIC", L"#128", {11, 17, 20, 20}, kIcon},
        {kNoId, L"STATIC", L"Tessivane Version 1.0", {40, 10, 119, 8}, kLabel},
        {kNoId, L"STATIC", L"Copyright (C) 2026 Tessivane", {40, 25, 119, 8}, kLabel},
        {IDOK, L"BUTTON", L"OK", {178, 7, 32, 14}, kDefaultButton},
    };
}

// One column of channels: its ten number labels, then its ten boxes.
void addChannelColumn(std::vector<ExpectedControl>& controls, int first, short labelX, short tenX,
                      short boxX) {
    for (int n = first; n < first + 10; ++n) {
        // Rows are 12 units apart: with first = 11, channel 11 is at 20 and channel 19 at 20 + 12
        // * 8 = 116.
        short y = static_cast<short>(20 + 12 * (n - first));
        // The tenth label is 2 units wider and starts further left, at tenX. Its fixed 128 is the
        // same row height the formula gives, 20 + 12 * 9.
        DialogRect rect =
            n == first + 9 ? DialogRect{tenX, 128, 10, 10} : DialogRect{labelX, y, 8, 10};
        controls.push_back({kNoId, L"STATIC", std::to_wstring(n), rect, kLabel});
    }
    // A second loop, because the template lists all ten labels of a column before its boxes, and
    // the comparison goes by position.
    for (int n = first; n < first + 10; ++n) {
        short y = static_cast<short>(20 + 12 * (n - first));
        // Channel 1 has id 1003 and channel 30 has 1032, which just fits between the Incoming Data
        // box (1002) and Start Logging (1033).
        controls.push_back({1002 + n, L"EDIT", L"", {boxX, y, 28, 12}, kChannelBox});
    }
}

std::vector<ExpectedControl> monitorControls() {
    std::vector<ExpectedControl> controls = {
        {IDOK, L"BUTTON", L"Quit", {187, 180, 26, 14}, kDefaultButton},
        {1001, L"BUTTON", L"Port", {0, 180, 26, 14}, kButton},
        {kNoId, L"STATIC", L"Incoming Data:", {28, 160, 48, 8}, kLabel},
        {1002, L"EDIT", L"", {84, 157, 69, 12}, kInputBox},
        {kNoId, L"STATIC", L"Channel Utilization:", {67, 4, 81, 8}, kLabel},
    };
    // Three columns of 20 controls for channels 1 to 30; with the 5 controls before and the 2
    // buttons after them the template has 67.
    addChannelColumn(controls, 1, 20, 16, 32);
    addChannelColumn(controls, 11, 84, 83, 100);
    addChannelColumn(controls, 21, 149, 148, 165);
    controls.push_back({1033, L"BUTTON", L"Start Logging", {37, 180, 64, 14}, kButton});
    // Stop Logging starts out disabled, so the template itself must carry WS_DISABLED.
    controls.push_back(
        {1034, L"BUTTON", L"Stop Logging", {112, 180, 64, 14}, kButton | WS_DISABLED});
    return controls;
}

// Com1 to Com8 have the ids 1000 to 1007 in template order, running down each pair before moving
// right. Only Com1 carries WS_GROUP, which makes the eight buttons one group; the bit on a later
// button would split it.
std::vector<ExpectedControl> portControls() {
    return {
        {IDOK, L"BUTTON", L"OK", {181, 99, 50, 14}, kDefaultButton},
        {kNoId, L"BUTTON", L"Serial Port", {22, 24, 197, 59}, kGroupBox},
        {1000, L"BUTTON", L"Com1", {32, 40, 34, 10}, kRadio | WS_GROUP},
        {1001, L"BUTTON", L"Com2", {32, 59, 34, 10}, kRadio},
        {1002, L"BUTTON", L"Com3", {75, 40, 34, 10}, kRadio},
        {1003, L"BUTTON", L"Com4", {74, 59, 34, 10}, kRadio},
        {1004, L"BUTTON", L"Com5", {117, 40, 34, 10}, kRadio},
        {1005, L"BUTTON", L"Com6", {116, 59, 34, 10}, kRadio},
        {1006, L"BUTTON", L"Com7", {159, 40, 34, 10}, kRadio},
        {1007, L"BUTTON", L"Com8", {158, 59, 34, 10}, kRadio},
    };
}

// Holds a size but no position, as all dialogs are expected at 0, 0. The controls come from a
// function, so a list is built only when a test asks for it.
struct DialogCase {
    const char* name;
    int id;
    DWORD style;
    DWORD exStyle;
    short cx, cy;
    std::wstring caption;
    WORD pointSize;
    std::wstring typeface;
    std::vector<ExpectedControl> (*controls)();
};

// GoogleTest finds this by argument-dependent lookup and prints the dialog's name in place of the
// raw bytes of the struct.
void PrintTo(const DialogCase& dialog, std::ostream* out) { *out << dialog.name; }

// DS_SETFONT must be among the bits, since the reader takes point size and typeface from the
// template only when it is set.
const DWORD kModal = DS_MODALFRAME | DS_SETFONT | WS_POPUP | WS_CAPTION | WS_SYSMENU;

const DialogCase kDialogs[] = {
    {"AboutBox", 100, kModal, 0, 217, 55, L"About Tessivane", 8, L"MS Sans Serif",
     aboutBoxControls},
    {"Monitor", 102, kModal | WS_VISIBLE | WS_MINIMIZEBOX, WS_EX_APPWINDOW, 214, 197, L"Tessivane",
     10, L"Fixedsys", monitorControls},
    {"Port", 129, kModal, 0, 238, 126, L"Select Port", 8, L"MS Sans Serif", portControls},
};

// Styles are compared as text so that a failure shows the bits in hex. The result has 10
// characters, such as 0x50000000, and fits the buffer with its NUL.
std::string hex(DWORD value) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%08lx", static_cast<unsigned long>(value));
    return text;
}

std::string describe(const DialogRect& r) {
    return std::to_string(r.x) + ", " + std::to_string(r.y) + " (" + std::to_string(r.cx) + " x " +
           std::to_string(r.cy) + ")";
}

class DialogTemplateTest : public ::testing::TestWithParam<DialogCase> {};

TEST_P(DialogTemplateTest, FrameCaptionAndFont) {
    const DialogCase& expected = GetParam();
    DialogTemplate dialog = loadDialogTemplate(expected.id);
    EXPECT_EQ(hex(expected.style), hex(dialog.style));
    EXPECT_EQ(hex(expected.exStyle), hex(dialog.exStyle));
    EXPECT_EQ(describe({0, 0, expected.cx, expected.cy}), describe(dialog.rect));
    EXPECT_EQ(expected.caption, dialog.caption);
    EXPECT_EQ(expected.pointSize, dialog.pointSize);
    EXPECT_EQ(expected.typeface, dialog.typeface);
}

TEST_P(DialogTemplateTest, ControlsInTemplateOrder) {
    std::vector<ExpectedControl> expected = GetParam().controls();
    DialogTemplate dialog = loadDialogTemplate(GetParam().id);
    // Stops at a differing count, because the loop indexes both lists by the expected size.
    ASSERT_EQ(expected.size(), dialog.controls.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        const ExpectedControl& want = expected[i];
        const DialogControl& got = dialog.controls[i];
        // Names the control in each failure below; the position is needed because several controls
        // share the id -1.
        SCOPED_TRACE("control " + std::to_string(i) + " (id " + std::to_string(want.id) + ")");
        EXPECT_EQ(want.id, got.id);
        EXPECT_EQ(want.className, got.className);
        EXPECT_EQ(want.text, got.text);
        EXPECT_EQ(describe(want.rect), describe(got.rect));
        EXPECT_EQ(hex(want.style), hex(got.style));
        EXPECT_EQ(hex(0), hex(got.exStyle));
    }
}

INSTANTIATE_TEST_SUITE_P(Templates, DialogTemplateTest, ::testing::ValuesIn(kDialogs),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace

/*
 * Checks DDX_Radio in both directions against a real dialog window with two radio groups. The
 * fixture creates the window and attaches its handle to a CWnd; Check sets the buttons directly,
 * Save and Load run the exchange, and Checked reads the buttons back. Values are indexes within a
 * group, with -1 for no button checked.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "monitor/framework/framework.h"
#include "test_resources.h"

namespace {

// TRUE for WM_INITDIALOG lets the system set the focus; FALSE for other messages leaves them to
// default handling.
INT_PTR CALLBACK PlainDialogProc(HWND, UINT message, WPARAM, LPARAM) {
    return message == WM_INITDIALOG;
}

// The radio template, created modeless, and a CWnd standing for it.
class RadioExchange : public ::testing::Test {
protected:
    void SetUp() override {
        dialog_.m_hWnd = ::CreateDialogParamA(
            ::GetModuleHandleA(NULL), MAKEINTRESOURCEA(IDD_RADIOS), NULL, PlainDialogProc, 0);
        ASSERT_NE(dialog_.m_hWnd, nullptr) << "no window: is DISPLAY set?";
    }
    void TearDown() override { ::DestroyWindow(dialog_.m_hWnd); }

    void Check(const std::vector<int>& checked) {
        for (int id : kAllRadios) {
            bool on = std::find(checked.begin(), checked.end(), id) != checked.end();
            ::CheckDlgButton(dialog_.m_hWnd, id, on ? BST_CHECKED : BST_UNCHECKED);
        }
    }

    std::vector<int> Checked() const {
        std::vector<int> checked;
        // The result follows the order of kAllRadios, so the expected lists must be written in
        // that order too.
        for (int id : kAllRadios) {
            if (::IsDlgButtonChecked(dialog_.m_hWnd, id) == BST_CHECKED) checked.push_back(id);
        }
        return checked;
    }

    int Save(int firstId) {
        CDataExchange dx(&dialog_, TRUE);
        // No case expects this value, so an exchange that failed to assign it would be noticed.
        int value = 1234;
        DDX_Radio(&dx, firstId, value);
        return value;
    }

    void Load(int firstId, int value) {
        CDataExchange dx(&dialog_, FALSE);
        DDX_Radio(&dx, firstId, value);
    }

    static constexpr int kAllRadios[] = {IDC_FIRST_A, IDC_FIRST_B, IDC_FIRST_C, IDC_SECOND_A,
                                         IDC_SECOND_B};
    CWnd dialog_;
};

struct SaveCase {
    std::vector<int> checked;
    int group;
    int expected;
};

TEST_F(RadioExchange, SavingGivesTheIndexOfTheCheckedButtonInTheGroup) {
    // Indexes count from the group's first button: with IDC_FIRST_C checked, the group at
    // IDC_FIRST_A gives 2.
    const SaveCase cases[] = {
        {{}, IDC_FIRST_A, -1},
        {{IDC_FIRST_A}, IDC_FIRST_A, 0},
        {{IDC_FIRST_C}, IDC_FIRST_A, 2},
        {{IDC_SECOND_B}, IDC_FIRST_A, -1},  // the group ends at the next WS_GROUP control
        {{IDC_FIRST_B, IDC_SECOND_B}, IDC_SECOND_A, 1},  // the last group runs to the end
    };
    for (const SaveCase& c : cases) {
        Check(c.checked);
        EXPECT_EQ(Save(c.group), c.expected)
            << "group " << c.group << ", " << c.checked.size() << " checked";
    }
}

struct LoadCase {
    int group;
    int value;
    std::vector<int> expectedChecked;
};

TEST_F(RadioExchange, LoadingChecksOnlyTheButtonAtTheValue) {
    // Each case starts with one button of each group checked.
    const LoadCase cases[] = {
        {IDC_FIRST_A, 1, {IDC_FIRST_B, IDC_SECOND_A}},
        {IDC_FIRST_A, 2, {IDC_FIRST_C, IDC_SECOND_A}},
        {IDC_FIRST_A, -1, {IDC_SECOND_A}},
        {IDC_SECOND_A, 1, {IDC_FIRST_A, IDC_SECOND_B}},
    };
    for (const LoadCase& c : cases) {
        // Undoes the previous case, whose checked buttons would otherwise carry over.
        Check({IDC_FIRST_A, IDC_SECOND_A});
        Load(c.group, c.value);
        EXPECT_EQ(Checked(), c.expectedChecked) << "group " << c.group << ", value " << c.value;
    }
}

}  // namespace

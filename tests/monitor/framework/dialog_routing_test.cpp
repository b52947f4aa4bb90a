/*
 * Checks that messages posted or sent to a modal dialog reach the right handler and that results
 * come back. A case's script runs while the dialog initialises and queues its messages; the modal
 * loop then dispatches them, and handlers add their names to the shared CallLog, compared after
 * DoModal returns. Two further tests cover the return values of sent messages and a worker thread
 * that sets a control's text while the loop runs.
 */
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "call_log.h"
#include "probe_dialog.h"
#include "test_resources.h"

namespace {

void PostCommand(HWND hDlg, int id) { ::PostMessageA(hDlg, WM_COMMAND, MAKEWPARAM(id, 0), 0); }

// Keys as the dialog's modal loop gets them from the keyboard.
void PostKey(HWND target, WPARAM key) { ::PostMessageA(target, WM_KEYDOWN, key, 1); }

struct RoutingCase {
    const char* name;
    std::function<void(HWND)> post;
    // Also tells whether the case ends the dialog: IDOK and IDCANCEL come from the dialog's own
    // handlers, kFinished needs the finish message.
    INT_PTR result;
    std::vector<std::string> calls;
};

void PrintTo(const RoutingCase& c, std::ostream* os) { *os << c.name; }

// Each case posts its messages, then (unless it ends the dialog itself) the
// message that ends it.
class Routing : public ::testing::TestWithParam<RoutingCase> {};

TEST_P(Routing, ReachesTheHandler) {
    const RoutingCase& c = GetParam();
    // The log is shared by all cases in the process, so calls from an earlier one must be dropped.
    CallLog().clear();
    ProbeDialog dialog(IDD_PROBE, NULL);
    dialog.script = [&](HWND hDlg) {
        c.post(hDlg);
        // Queued behind the case's own messages, so their handlers have run by the time the dialog
        // ends.
        if (c.result == kFinished) PostFinish(hDlg);
    };
    EXPECT_EQ(dialog.DoModal(), c.result);
    EXPECT_EQ(CallLog(), c.calls);
}

// Enter and Escape are posted to the OK button, as the focused control would get them. Closing
// from the system menu logs two calls, because OnSysCommand passes the command on and it comes
// back as a cancel.
INSTANTIATE_TEST_SUITE_P(
    Dialog, Routing,
    ::testing::Values(
        RoutingCase{"ButtonClick",
                    [](HWND hDlg) {
                        HWND button = ::GetDlgItem(hDlg, IDC_PROBE);
                        ::PostMessageA(hDlg, WM_COMMAND, MAKEWPARAM(IDC_PROBE, BN_CLICKED),
                                       reinterpret_cast<LPARAM>(button));
                    },
                    kFinished,
                    {"probe clicked"}},
        RoutingCase{"CommandOfTheBaseDialogClass",
                    [](HWND hDlg) { PostCommand(hDlg, IDC_DIALOG_BASE_COMMAND); },
                    kFinished,
                    {"dialog base command"}},
        RoutingCase{"CommandOnlyTheAppHandles",
                    [](HWND hDlg) { PostCommand(hDlg, IDC_APP_COMMAND); },
                    kFinished,
                    {"app command"}},
        RoutingCase{"BaseQualifiedCommandOfTheApp",
                    [](HWND hDlg) { PostCommand(hDlg, IDC_APP_BASE_COMMAND); },
                    kFinished,
                    {"app base command"}},
        RoutingCase{"F1", [](HWND hDlg) { PostKey(hDlg, VK_F1); }, kFinished, {"ID_HELP"}},
        RoutingCase{"Enter",
                    [](HWND hDlg) { PostKey(::GetDlgItem(hDlg, IDOK), VK_RETURN); },
                    IDOK,
                    {"OnOK"}},
        RoutingCase{"Escape",
                    [](HWND hDlg) { PostKey(::GetDlgItem(hDlg, IDOK), VK_ESCAPE); },
                    IDCANCEL,
                    {"OnCancel"}},
        RoutingCase{"SystemMenuClose",
                    [](HWND hDlg) { ::PostMessageA(hDlg, WM_SYSCOMMAND, SC_CLOSE, 0); },
                    IDCANCEL,
                    {"OnSysCommand", "OnCancel"}}),
    [](const ::testing::TestParamInfo<RoutingCase>& info) { return info.param.name; });

TEST(DialogProcedure, SentMessagesGetTheirHandlersResults) {
    ProbeDialog dialog(IDD_PROBE, NULL);
    LRESULT answer = 0;
    LRESULT dragIcon = 0;
    dialog.script = [&](HWND hDlg) {
        // OnAnswer adds one, so 41 gives 42.
        answer = ::SendMessageA(hDlg, WM_ANSWER, 41, 0);          // via DWLP_MSGRESULT
        dragIcon = ::SendMessageA(hDlg, WM_QUERYDRAGICON, 0, 0);  // returned directly
        PostFinish(hDlg);
    };
    EXPECT_EQ(dialog.DoModal(), kFinished);
    EXPECT_EQ(answer, 42);
    EXPECT_EQ(dragIcon, reinterpret_cast<LRESULT>(DragCursor()));
}

// Setting the text from another thread sends a message to the dialog's thread and waits until its
// loop handles it. The finish is posted after that, so the text is in place when onFinish reads
// it.
UINT SetTextAndFinish(LPVOID pEdit) {
    CEdit* edit = static_cast<CEdit*>(pEdit);
    edit->SetWindowText("from the worker");
    PostFinish(::GetParent(edit->m_hWnd));
    return 0;
}

TEST(DialogModalLoop, DeliversTextAWorkerThreadSetsOnAControl) {
    ProbeDialog dialog(IDD_PROBE, NULL);
    CEdit edit;
    bool started = false;
    char text[64] = "";
    dialog.script = [&](HWND) {
        CDataExchange dx(&dialog, FALSE);
        // Attaches edit to the control; this must come before the thread starts, since the worker
        // uses its window handle.
        DDX_Control(&dx, IDC_TEXT, edit);
        started = AfxBeginThread(SetTextAndFinish, &edit) != nullptr;
    };
    dialog.onFinish = [&](HWND hDlg) { ::GetDlgItemTextA(hDlg, IDC_TEXT, text, sizeof text); };
    EXPECT_EQ(dialog.DoModal(), kFinished);
    // A thread that did not start would leave the dialog to its timeout, so the DoModal check
    // above fails too.
    ASSERT_TRUE(started);
    EXPECT_STREQ(text, "from the worker");
}

}  // namespace

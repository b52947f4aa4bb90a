/*
 * Defines a modal dialog that tests can script, and uses it to check message routing, handler
 * results, text set by another thread, and the dialog's owner and position. DoModal leads to
 * OnInitDialog, which calls script; the messages posted there are handled once the modal loop
 * runs, and WM_FINISH calls onFinish and then ends the dialog. Handlers leave their names in the
 * shared CallLog, so a test that reads the log must clear it first. A timer bounds each run.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "call_log.h"
#include "framework/framework.h"
#include "test_resources.h"

namespace {

const UINT WM_ANSWER = WM_APP + 1;  // answered with wParam + 1
const UINT WM_FINISH = WM_APP + 2;  // ends the dialog with wParam
const int kFinished = 42;
const int kTimedOut = 99;
// Longest time one dialog may run; after these ten seconds DoModal returns 99, so a lost message
// fails a test and does not hang it.
const UINT kTimeoutMs = 10000;

// LoadCursor gives the same shared handle for a system cursor each time, so a test can compare the
// handles directly.
HCURSOR DragCursor() { return ::LoadCursorA(NULL, IDC_ARROW); }

class ProbeDialogBase : public CDialog {
 public:
  using CDialog::CDialog;

 protected:
  afx_msg void OnBaseCommand() { CallLog().push_back("dialog base command"); }
  DECLARE_MESSAGE_MAP()
};

// Naming CDialog here links the maps: a message without an entry in this one is looked up in the
// base class next.
BEGIN_MESSAGE_MAP(ProbeDialogBase, CDialog)
  ON_COMMAND(IDC_DIALOG_BASE_COMMAND, OnBaseCommand)
END_MESSAGE_MAP()

// Runs `script` at the end of OnInitDialog and `onFinish` when WM_FINISH
// arrives; ends by itself with kTimedOut when nothing else ends it.
class ProbeDialog : public ProbeDialogBase {
 public:
  ProbeDialog(UINT nIDTemplate, CWnd* pParentWnd) : ProbeDialogBase(nIDTemplate, pParentWnd) {}

  // Both callbacks may be left empty. The tests let them capture locals by reference, so those
  // locals must live until DoModal returns.
  std::function<void(HWND)> script;
  std::function<void(HWND)> onFinish;

  // The timer is set before script runs, so the dialog still ends when the script posts nothing or
  // returns early.
  BOOL OnInitDialog() override {
    ProbeDialogBase::OnInitDialog();
    ::SetTimer(m_hWnd, 1, kTimeoutMs, &EndOnTimeout);
    if (script) script(m_hWnd);
    // TRUE leaves setting the initial focus to the system.
    return TRUE;
  }
  // The log entry comes first; the base class then ends the dialog, and DoModal returns IDOK.
  void OnOK() override {
    CallLog().push_back("OnOK");
    ProbeDialogBase::OnOK();
  }
  void OnCancel() override {
    CallLog().push_back("OnCancel");
    ProbeDialogBase::OnCancel();
  }

 protected:
  afx_msg void OnProbe() { CallLog().push_back("probe clicked"); }
  afx_msg void OnHelpCommand() { CallLog().push_back("ID_HELP"); }
  // Has to pass the command on: SC_CLOSE reaches OnCancel through the base class, which gives the
  // log "OnSysCommand", "OnCancel".
  afx_msg void OnSysCommand(UINT nID, LPARAM lParam) {
    CallLog().push_back("OnSysCommand");
    ProbeDialogBase::OnSysCommand(nID, lParam);
  }
  afx_msg HCURSOR OnQueryDragIcon() { return DragCursor(); }
  afx_msg LRESULT OnAnswer(WPARAM wParam, LPARAM) { return wParam + 1; }
  // onFinish runs before EndDialog, while the window and its controls can still be read. The
  // wParam becomes the result of DoModal, 42 when PostFinish sent it.
  afx_msg LRESULT OnFinish(WPARAM wParam, LPARAM) {
    if (onFinish) onFinish(m_hWnd);
    EndDialog(static_cast<int>(wParam));
    return 0;
  }
  DECLARE_MESSAGE_MAP()

 private:
  // A timer procedure gets no object, only the window handle, so the dialog is looked up from
  // that. The cast holds because OnInitDialog sets this timer on a dialog's own window.
  static void CALLBACK EndOnTimeout(HWND hDlg, UINT, UINT_PTR, DWORD) {
    static_cast<CDialog*>(CWnd::FromHandlePermanent(hDlg))->EndDialog(kTimedOut);
  }
};

// Searched before the maps of ProbeDialogBase and CDialog. A command that none of them handles,
// such as IDC_APP_COMMAND, goes on to the application object.
BEGIN_MESSAGE_MAP(ProbeDialog, ProbeDialogBase)
  ON_BN_CLICKED(IDC_PROBE, OnProbe)
  ON_COMMAND(ID_HELP, OnHelpCommand)
  ON_WM_SYSCOMMAND()
  ON_WM_QUERYDRAGICON()
  ON_MESSAGE(WM_ANSWER, OnAnswer)
  ON_MESSAGE(WM_FINISH, OnFinish)
END_MESSAGE_MAP()

void PostFinish(HWND hDlg) { ::PostMessageA(hDlg, WM_FINISH, kFinished, 0); }

// Passes no control handle, so the command looks like one from a menu.
void PostCommand(HWND hDlg, int id) { ::PostMessageA(hDlg, WM_COMMAND, MAKEWPARAM(id, 0), 0); }

// Keys as the dialog's modal loop gets them from the keyboard.
void PostKey(HWND target, WPARAM key) { ::PostMessageA(target, WM_KEYDOWN, key, 1); }

struct RoutingCase {
  const char* name;
  std::function<void(HWND)> post;
  // Doubles as a switch: with kFinished the test posts WM_FINISH, with IDOK or IDCANCEL the case's
  // own input must end the dialog.
  INT_PTR result;
  std::vector<std::string> calls;
};

class Routing : public ::testing::TestWithParam<RoutingCase> {};

TEST_P(Routing, ReachesTheHandler) {
  const RoutingCase& c = GetParam();
  // Other tests write to the same log, and their entries would break the exact comparison below.
  CallLog().clear();
  ProbeDialog dialog(IDD_PROBE, NULL);
  dialog.script = [&](HWND hDlg) {
    c.post(hDlg);
    // Posted last, because messages are taken from the queue in order and the dialog must not end
    // before the case's own messages are handled.
    if (c.result == kFinished) PostFinish(hDlg);
  };
  EXPECT_EQ(dialog.DoModal(), c.result);
  EXPECT_EQ(CallLog(), c.calls);
}

INSTANTIATE_TEST_SUITE_P(
    Dialog, Routing,
    ::testing::Values(
        RoutingCase{"ButtonClick",
                    [](HWND hDlg) {
                      // The handle goes into lParam, as when the button itself reports a click.
                      HWND button = ::GetDlgItem(hDlg, IDC_PROBE);
                      ::PostMessageA(hDlg, WM_COMMAND, MAKEWPARAM(IDC_PROBE, BN_CLICKED),
                                     reinterpret_cast<LPARAM>(button));
                    },
                    kFinished, {"probe clicked"}},
        RoutingCase{"CommandOfTheBaseDialogClass",
                    [](HWND hDlg) { PostCommand(hDlg, IDC_DIALOG_BASE_COMMAND); }, kFinished,
                    {"dialog base command"}},
        RoutingCase{"CommandOnlyTheAppHandles",
                    [](HWND hDlg) { PostCommand(hDlg, IDC_APP_COMMAND); }, kFinished,
                    {"app command"}},
        RoutingCase{"BaseQualifiedCommandOfTheApp",
                    [](HWND hDlg) { PostCommand(hDlg, IDC_APP_BASE_COMMAND); }, kFinished,
                    {"app base command"}},
        RoutingCase{"F1", [](HWND hDlg) { PostKey(hDlg, VK_F1); }, kFinished, {"ID_HELP"}},
        RoutingCase{"Enter", [](HWND hDlg) { PostKey(::GetDlgItem(hDlg, IDOK), VK_RETURN); },
                    IDOK, {"OnOK"}},
        RoutingCase{"Escape", [](HWND hDlg) { PostKey(::GetDlgItem(hDlg, IDOK), VK_ESCAPE); },
                    IDCANCEL, {"OnCancel"}},
        RoutingCase{"SystemMenuClose",
                    [](HWND hDlg) { ::PostMessageA(hDlg, WM_SYSCOMMAND, SC_CLOSE, 0); },
                    IDCANCEL, {"OnSysCommand", "OnCancel"}}),
    [](const ::testing::TestParamInfo<RoutingCase>& info) { return info.param.name; });

// Covers the two ways a dialog procedure gives a result: OnAnswer turns 41 into 42, which travels
// through DWLP_MSGRESULT, while the cursor handle is the procedure's return value.
TEST(DialogProcedure, SentMessagesGetTheirHandlersResults) {
  ProbeDialog dialog(IDD_PROBE, NULL);
  LRESULT answer = 0;
  LRESULT dragIcon = 0;
  dialog.script = [&](HWND hDlg) {
    answer = ::SendMessageA(hDlg, WM_ANSWER, 41, 0);             // via DWLP_MSGRESULT
    dragIcon = ::SendMessageA(hDlg, WM_QUERYDRAGICON, 0, 0);  // returned directly
    PostFinish(hDlg);
  };
  EXPECT_EQ(dialog.DoModal(), kFinished);
  EXPECT_EQ(answer, 42);
  EXPECT_EQ(dragIcon, reinterpret_cast<LRESULT>(DragCursor()));
}

// Setting text in another thread's window waits until that thread handles the message, so this
// also needs the modal loop to be running. WM_FINISH follows only when the text is in place.
UINT SetTextAndFinish(LPVOID pEdit) {
  CEdit* edit = static_cast<CEdit*>(pEdit);
  edit->SetWindowText("from the worker");
  PostFinish(::GetParent(edit->m_hWnd));
  return 7;
}

TEST(DialogModalLoop, DeliversTextAWorkerThreadSetsOnAControl) {
  ProbeDialog dialog(IDD_PROBE, NULL);
  CEdit edit;
  CWinThread* worker = nullptr;
  char text[64] = "";
  dialog.script = [&](HWND) {
    // Attaches edit to the control in the dialog; until then it has no window for the worker to
    // use.
    CDataExchange dx(&dialog, FALSE);
    DDX_Control(&dx, IDC_TEXT, edit);
    // Suspended until m_bAutoDelete is FALSE, so the thread object outlives the thread and the
    // test can read the exit code and delete it.
    worker = AfxBeginThread(SetTextAndFinish, &edit, THREAD_PRIORITY_NORMAL, 0, CREATE_SUSPENDED);
    // Without a worker nobody posts WM_FINISH; the timeout ends the dialog and the DoModal check
    // fails.
    if (worker == nullptr) return;
    worker->m_bAutoDelete = FALSE;
    worker->ResumeThread();
  };
  // The text is fetched here because the control no longer exists after DoModal.
  dialog.onFinish = [&](HWND hDlg) { ::GetDlgItemTextA(hDlg, IDC_TEXT, text, sizeof text); };
  EXPECT_EQ(dialog.DoModal(), kFinished);
  ASSERT_NE(worker, nullptr);
  // The dialog can end before the worker has returned, and the exit code is final only after the
  // thread is over.
  EXPECT_EQ(::WaitForSingleObject(worker->m_hThread, 5000), WAIT_OBJECT_0);
  DWORD exitCode = 0;
  ::GetExitCodeThread(worker->m_hThread, &exitCode);
  delete worker;
  EXPECT_STREQ(text, "from the worker");
  EXPECT_EQ(exitCode, 7u);
}

enum class Owner { kNone, kParent, kActiveWindow };
enum class Place { kOverWorkArea, kOverOwner, kAtTemplateOrigin };

struct PlacementCase {
  const char* name;
  UINT templateId;
  Owner owner;
  Place place;
};

// What the dialog looked like while its modal loop ran.
struct Seen {
  RECT rect = {0, 0, 0, 0};
  bool visible = false;
  HWND owner = NULL;
  // The owner check expects false, so this start value fails it unless onFinish has written the
  // real state.
  bool ownerEnabled = true;
};

class Placement : public ::testing::TestWithParam<PlacementCase> {
 protected:
  void TearDown() override {
    if (ownerWindow_ != NULL) ::DestroyWindow(ownerWindow_);
  }

  HWND MakeOwnerWindow() {
    // The member is set at once, so TearDown also cleans up after a failed ASSERT.
    ownerWindow_ = ::CreateWindowExA(0, "STATIC", "Owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 150,
                                     90, 600, 420, NULL, NULL, ::GetModuleHandleA(NULL), NULL);
    ::SetActiveWindow(ownerWindow_);
    return ownerWindow_;
  }

  HWND ownerWindow_ = NULL;
};

// Halves are cut off: a window from 0 to 101 has its centre at 50.
POINT Centre(const RECT& r) { return {(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }

TEST_P(Placement, PlacesAndOwnsTheDialog) {
  const PlacementCase& c = GetParam();
  CWnd parent;
  HWND expectedOwner = c.owner == Owner::kNone ? NULL : MakeOwnerWindow();
  if (c.owner != Owner::kNone) {
    ASSERT_NE(expectedOwner, nullptr);
  }
  if (c.owner == Owner::kParent) parent.m_hWnd = expectedOwner;

  // Only kParent passes a parent. With kActiveWindow the same owner is expected although the
  // constructor gets NULL.
  ProbeDialog dialog(c.templateId, c.owner == Owner::kParent ? &parent : NULL);
  Seen seen;
  dialog.script = PostFinish;
  // Reads the state inside the modal loop; after DoModal the dialog is gone and its owner is
  // enabled again.
  dialog.onFinish = [&](HWND hDlg) {
    ::GetWindowRect(hDlg, &seen.rect);
    seen.visible = ::IsWindowVisible(hDlg);
    seen.owner = ::GetWindow(hDlg, GW_OWNER);
    seen.ownerEnabled = seen.owner != NULL && ::IsWindowEnabled(seen.owner);
  };
  ASSERT_EQ(dialog.DoModal(), kFinished);

  EXPECT_TRUE(seen.visible);
  EXPECT_EQ(seen.owner, expectedOwner);
  if (expectedOwner != NULL) {
    EXPECT_FALSE(seen.ownerEnabled) << "the owner is disabled while the dialog runs";
    EXPECT_TRUE(::IsWindowEnabled(expectedOwner)) << "and enabled again after";
  }

  RECT area = {0, 0, 0, 0};
  // The work area is the screen without the taskbar, so a dialog centred on the full screen could
  // miss by more than the tolerance.
  if (c.place == Place::kOverWorkArea) ::SystemParametersInfoA(SPI_GETWORKAREA, 0, &area, 0);
  if (c.place == Place::kOverOwner) ::GetWindowRect(expectedOwner, &area);
  if (c.place == Place::kAtTemplateOrigin) {
    EXPECT_EQ(seen.rect.left, 0);
    EXPECT_EQ(seen.rect.top, 0);
  } else {
    // Both centres are rounded, so they may differ by one pixel.
    EXPECT_NEAR(Centre(seen.rect).x, Centre(area).x, 1);
    EXPECT_NEAR(Centre(seen.rect).y, Centre(area).y, 1);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Dialog, Placement,
    ::testing::Values(
        PlacementCase{"NoOwner", IDD_PROBE, Owner::kNone, Place::kOverWorkArea},
        PlacementCase{"Parent", IDD_PROBE, Owner::kParent, Place::kOverOwner},
        PlacementCase{"ActiveWindowWithoutParent", IDD_PROBE, Owner::kActiveWindow,
                      Place::kOverOwner},
        PlacementCase{"VisibleTemplate", IDD_PROBE_VISIBLE, Owner::kNone,
                      Place::kAtTemplateOrigin}),
    [](const ::testing::TestParamInfo<PlacementCase>& info) { return info.param.name; });

}  // namespace

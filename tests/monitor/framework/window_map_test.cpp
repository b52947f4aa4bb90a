/*
 * Checks the map from window handles to CWnd objects while a dialog is running and after it has
 * ended. The lookups run inside the dialog's script, one of them on a second thread that hands its
 * result back through a Lookup on the script's stack. The script then posts the finish message,
 * which lets DoModal return for the last checks.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include "probe_dialog.h"
#include "test_resources.h"

namespace {

struct Lookup {
    HWND window;
    CWnd* found;
};

DWORD WINAPI LookUpOnAnotherThread(LPVOID parameter) {
    auto* lookup = static_cast<Lookup*>(parameter);
    lookup->found = CWnd::FromHandlePermanent(lookup->window);
    return 0;
}

// A dialog's window leads to its object from any thread while it exists;
// its controls, other programs' windows and a window gone lead nowhere.
TEST(WindowMap, KnowsOnlyItsOwnLiveWindows) {
    ProbeDialog dialog(IDD_PROBE, NULL);
    HWND shown = NULL;
    CWnd* fromOtherThread = nullptr;
    dialog.script = [&](HWND hDlg) {
        shown = hDlg;
        EXPECT_EQ(CWnd::FromHandlePermanent(hDlg), &dialog);
        EXPECT_EQ(CWnd::FromHandlePermanent(::GetDlgItem(hDlg, IDOK)), nullptr);
        EXPECT_EQ(CWnd::FromHandlePermanent(::GetDesktopWindow()), nullptr);
        EXPECT_EQ(CWnd::FromHandlePermanent(NULL), nullptr);
        Lookup lookup = {hDlg, nullptr};
        HANDLE thread = ::CreateThread(nullptr, 0, LookUpOnAnotherThread, &lookup, 0, nullptr);
        // A failed ASSERT leaves only the script; PostFinish is then skipped and the dialog ends
        // with kTimedOut.
        ASSERT_NE(thread, nullptr);
        EXPECT_EQ(::WaitForSingleObject(thread, 10000), WAIT_OBJECT_0);
        ::CloseHandle(thread);
        fromOtherThread = lookup.found;
        PostFinish(hDlg);
    };
    EXPECT_EQ(dialog.DoModal(), kFinished);
    EXPECT_EQ(fromOtherThread, &dialog);
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(CWnd::FromHandlePermanent(shown), nullptr);
}

}  // namespace

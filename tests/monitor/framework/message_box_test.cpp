/*
 * Checks the arguments AfxPrepareMessageBox puts together, without showing a box: type, caption,
 * text and owner window. The owner depends on the active window and on the app's m_pMainWnd, so
 * the second test sets these up step by step.
 */
#include <gtest/gtest.h>

#include "monitor/framework/framework.h"

namespace {

struct TypeCase {
    UINT given;
    UINT expected;
};

TEST(AfxMessageBox, TitlesWithTheAppNameAndGivesPlainOkBoxesAnExclamation) {
    // MB_OK is 0, so the plain box is one with neither buttons nor icon chosen; a type with an
    // icon or other buttons must pass unchanged.
    const TypeCase cases[] = {
        {MB_OK, MB_OK | MB_ICONEXCLAMATION},
        {MB_OK | MB_ICONINFORMATION, MB_OK | MB_ICONINFORMATION},
        {MB_OK | MB_ICONSTOP, MB_OK | MB_ICONSTOP},
        {MB_YESNO, MB_YESNO},
        {MB_OKCANCEL | MB_DEFBUTTON2, MB_OKCANCEL | MB_DEFBUTTON2},
    };
    for (const TypeCase& c : cases) {
        AfxMessageBoxCall call = AfxPrepareMessageBox("Text", c.given);
        EXPECT_EQ(call.uType, c.expected) << "type " << c.given;
        EXPECT_STREQ(call.lpCaption, "framework_tests");
        EXPECT_STREQ(call.lpText, "Text");
    }
}

// A top-level window of the test, destroyed at the end of the test.
class TopLevelWindow {
public:
    explicit TopLevelWindow(DWORD style)
        : hWnd(::CreateWindowExA(0, "STATIC", "Top", WS_OVERLAPPEDWINDOW | style, 0, 0, 200, 100,
                                 NULL, NULL, ::GetModuleHandleA(NULL), NULL)) {}
    ~TopLevelWindow() { ::DestroyWindow(hWnd); }
    HWND hWnd;
};

TEST(AfxMessageBox, IsOwnedByTheActiveWindowElseTheMainWindow) {
    EXPECT_EQ(AfxPrepareMessageBox("Text", MB_OK).hWndOwner, nullptr) << "no window yet";

    TopLevelWindow hiddenMain(0);  // never active
    CWnd mainWnd;
    mainWnd.m_hWnd = hiddenMain.hWnd;
    AfxGetApp()->m_pMainWnd = &mainWnd;
    EXPECT_EQ(AfxPrepareMessageBox("Text", MB_OK).hWndOwner, hiddenMain.hWnd);

    {
        // Both windows exist now, and the active one must win over the main window.
        TopLevelWindow active(WS_VISIBLE);
        ::SetActiveWindow(active.hWnd);
        EXPECT_EQ(AfxPrepareMessageBox("Text", MB_OK).hWndOwner, active.hWnd);
    }
    // The app object outlives this test, so it must not keep a pointer to the local mainWnd.
    AfxGetApp()->m_pMainWnd = nullptr;
}

}  // namespace

// Compiled, never run: with -DWRONG_<ENTRY> one handler has a signature its
// map entry does not take, and the file must not compile; with none it must.
// The plain build is what shows that a failure comes from the entry's check.
#include "monitor/framework/cmd_target.h"

#define UNUSED_ID 1

class Target : public CCmdTarget {
#ifdef WRONG_COMMAND
    int OnCommand();  // a result the entry would drop
#else
    void OnCommand();
#endif
#ifdef WRONG_BN_CLICKED
    void OnClicked(UINT code);
#else
    void OnClicked();
#endif
#ifdef WRONG_MESSAGE
    void OnAnyMessage(WPARAM wParam, LPARAM lParam);
#else
    LRESULT OnAnyMessage(WPARAM wParam, LPARAM lParam);
#endif
#ifdef WRONG_SYSCOMMAND
    void OnSysCommand(UINT nID);
#else
    void OnSysCommand(UINT nID, LPARAM lParam);
#endif
#ifdef WRONG_PAINT
    BOOL OnPaint();
#else
    void OnPaint();
#endif
#ifdef WRONG_DESTROY
    void OnDestroy(HWND window);
#else
    void OnDestroy();
#endif
#ifdef WRONG_QUERYDRAGICON
    HICON OnQueryDragIcon(UINT unused);
#else
    HCURSOR OnQueryDragIcon();
#endif
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(Target, CCmdTarget)
ON_COMMAND(UNUSED_ID, OnCommand)
ON_BN_CLICKED(UNUSED_ID, OnClicked)
ON_MESSAGE(WM_USER, OnAnyMessage)
ON_WM_SYSCOMMAND()
ON_WM_PAINT()
ON_WM_DESTROY()
ON_WM_QUERYDRAGICON()
END_MESSAGE_MAP()

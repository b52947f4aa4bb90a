// The owner of a dialog or message box opened with no parent.
#pragma once

#include "monitor/framework/afx_base.h"

// The application's active top-level window, else the main window's last
// active popup (the main window itself when it has none), else NULL.
HWND AfxGetActiveOwner();

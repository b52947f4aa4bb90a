// Where a dialog appears when its template leaves the place to us.
#pragma once

#include "monitor/framework/afx_base.h"

// Centres hWnd over hOver, or over the work area of the screen when hOver
// is NULL or minimised (a minimised window's rectangle is off the screen).
void AfxCentreWindow(HWND hWnd, HWND hOver);

// The About box, opened from the monitor window's system menu.
#pragma once

#include "monitor/framework/framework.h"
#include "monitor/res/resource.h"

class CAboutDlg : public CDialog {
public:
    CAboutDlg() : CDialog(IDD_ABOUTBOX) {}
};

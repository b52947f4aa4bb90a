// The application object: prepares the framework and runs the monitor
// window as the modal main window; the program ends when it closes.
#pragma once

#include "monitor/framework/framework.h"

class CMonitorApp : public CWinApp {
public:
    CMonitorApp() = default;
    ~CMonitorApp() override;

    BOOL InitInstance() override;

    DECLARE_MESSAGE_MAP()
};

// The test program's application object: commands that no dialog handles
// end up in its message map.
#include "call_log.h"
#include "monitor/framework/framework.h"
#include "test_resources.h"

std::vector<std::string>& CallLog() {
    static std::vector<std::string> log;
    return log;
}

class TestAppBase : public CWinApp {
public:
    afx_msg void OnBaseCommand() { CallLog().push_back("app base command"); }
};

class TestApp : public TestAppBase {
protected:
    afx_msg void OnAppCommand() { CallLog().push_back("app command"); }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(TestApp, TestAppBase)
ON_COMMAND(IDC_APP_COMMAND, OnAppCommand)
ON_COMMAND(IDC_APP_BASE_COMMAND, TestAppBase::OnBaseCommand)
END_MESSAGE_MAP()

static TestApp theApp;

#include "monitor/framework/win_app.h"

// The framework's entry: InitInstance, then ExitInstance. The application
// object already holds the instance, the executable's module handle.
int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    CWinApp* app = AfxGetApp();
    if (app == nullptr) return -1;  // the program defines no application object
    app->InitInstance();
    return app->ExitInstance();
}

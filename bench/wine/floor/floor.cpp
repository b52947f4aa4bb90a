// The floor of the monitor's design under Wine: the monitor's own window
// template, and a thread that reads records from COM1 and hands each one to
// two of its boxes (Incoming Data and the channel's box) with a cross-thread
// SetWindowText, as plainly as Win32 allows. Nothing else: no framework, no
// log, no reopening. Closing the window ends it.
#include <windows.h>

#include <cstdlib>
#include <cstring>

#include "monitor/res/resource.h"

namespace {

const char kCaption[] = "Tessivane floor";
const char kRecordStart = '\f';
const int kRecordLength = 16;
const int kChannelOffset = 5;  // "UTIL 07    12.50": the channel's two digits
const int kValueOffset = 9;    // and the value's seven characters

HANDLE openLine() {
    const HANDLE port =
        CreateFileA("COM1", GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    if (port == INVALID_HANDLE_VALUE) return port;
    DCB dcb = {};
    dcb.DCBlength = sizeof dcb;
    GetCommState(port, &dcb);
    dcb.BaudRate = CBR_9600;
    dcb.ByteSize = 8;
    dcb.Parity = NOPARITY;
    dcb.StopBits = ONESTOPBIT;
    SetCommState(port, &dcb);
    COMMTIMEOUTS timeouts = {};
    timeouts.ReadTotalTimeoutConstant = 250;
    SetCommTimeouts(port, &timeouts);
    return port;
}

// Reads until count bytes arrived; false once the line failed.
bool readFully(HANDLE port, char* buffer, int count) {
    for (int received = 0; received < count;) {
        DWORD n = 0;
        if (!ReadFile(port, buffer + received, count - received, &n, nullptr)) return false;
        received += static_cast<int>(n);
    }
    return true;
}

DWORD WINAPI readRecords(LPVOID parameter) {
    const HWND dialog = static_cast<HWND>(parameter);
    const HANDLE port = openLine();
    if (port == INVALID_HANDLE_VALUE) return 1;
    char record[kRecordLength + 1] = {};
    for (char byte = 0;;) {
        if (!readFully(port, &byte, 1)) return 1;
        if (byte != kRecordStart) continue;
        if (!readFully(port, record, kRecordLength)) return 1;
        SetDlgItemTextA(dialog, IDC_INCOMING, record);
        const char digits[] = {record[kChannelOffset], record[kChannelOffset + 1], '\0'};
        const int channel = std::atoi(digits);
        if (channel >= 1 && channel <= 30)
            SetDlgItemTextA(dialog, IDC_INCOMING + channel, record + kValueOffset);
    }
}

INT_PTR CALLBACK floorDialog(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    if (message == WM_INITDIALOG) {
        SetWindowTextA(dialog, kCaption);
        CloseHandle(CreateThread(nullptr, 0, readRecords, dialog, 0, nullptr));
        return TRUE;
    }
    if (message == WM_COMMAND && LOWORD(wParam) == IDCANCEL) {
        EndDialog(dialog, 0);
        return TRUE;
    }
    return FALSE;
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
    DialogBoxParamA(instance, MAKEINTRESOURCEA(IDD_MONITOR_DIALOG), nullptr, floorDialog, 0);
    ExitProcess(0);
}

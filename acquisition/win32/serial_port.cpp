#include "acquisition/win32/serial_port.h"

namespace tessivane {

namespace {

void applyLineSettings(HANDLE port) {
    DCB dcb = {};
    dcb.DCBlength = sizeof dcb;
    if (!GetCommState(port, &dcb)) return;
    dcb.BaudRate = CBR_9600;
    dcb.ByteSize = 8;
    dcb.Parity = NOPARITY;
    dcb.StopBits = ONESTOPBIT;
    SetCommState(port, &dcb);
}

}  // namespace

SerialPort::SerialPort() { InitializeCriticalSection(&lock_); }

SerialPort::~SerialPort() {
    close();
    DeleteCriticalSection(&lock_);
}

bool SerialPort::open(int portIndex) {
    if (portIndex < 0 || portIndex >= kPortCount) return false;
    const char name[] = {'C', 'O', 'M', static_cast<char>('1' + portIndex), '\0'};
    const HANDLE port =
        CreateFileA(name, GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    if (port == INVALID_HANDLE_VALUE) return false;
    applyLineSettings(port);
    EnterCriticalSection(&lock_);
    handle_ = port;
    if (closeRequested_) closeHandleLocked();
    const bool opened = handle_ != INVALID_HANDLE_VALUE;
    LeaveCriticalSection(&lock_);
    return opened;
}

int SerialPort::read(char* buffer, int count) {
    const HANDLE port = beginRead();
    if (port == INVALID_HANDLE_VALUE) return kFailed;
    DWORD received = 0;
    const BOOL ok = ReadFile(port, buffer, static_cast<DWORD>(count), &received, nullptr);
    endRead();
    return ok ? static_cast<int>(received) : kFailed;
}

void SerialPort::close() {
    EnterCriticalSection(&lock_);
    closeRequested_ = true;
    if (!reading_) closeHandleLocked();
    LeaveCriticalSection(&lock_);
}

HANDLE SerialPort::beginRead() {
    EnterCriticalSection(&lock_);
    const HANDLE port = closeRequested_ ? INVALID_HANDLE_VALUE : handle_;
    reading_ = port != INVALID_HANDLE_VALUE;
    LeaveCriticalSection(&lock_);
    return port;
}

void SerialPort::endRead() {
    EnterCriticalSection(&lock_);
    reading_ = false;
    if (closeRequested_) closeHandleLocked();
    LeaveCriticalSection(&lock_);
}

void SerialPort::closeHandleLocked() {
    if (handle_ == INVALID_HANDLE_VALUE) return;
    CloseHandle(handle_);
    handle_ = INVALID_HANDLE_VALUE;
}

}  // namespace tessivane

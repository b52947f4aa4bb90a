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

// Without a time-out a read waits for its last byte for ever, whatever
// happens to the line, and a port may come with time-outs that return at
// once, which would make the reader spin.
void applyReadTimeout(HANDLE port) {
    COMMTIMEOUTS timeouts = {};
    GetCommTimeouts(port, &timeouts);
    timeouts.ReadIntervalTimeout = 0;
    timeouts.ReadTotalTimeoutMultiplier = 0;
    timeouts.ReadTotalTimeoutConstant = SerialPort::kReadTimeoutMilliseconds;
    SetCommTimeouts(port, &timeouts);
}

// A port whose device is gone (an unplugged adapter, a closed pseudo-
// terminal) fails even this query, while a quiet line answers it.
bool lineIsGone(HANDLE port) {
    DWORD errors = 0;
    COMSTAT status;
    return !ClearCommError(port, &errors, &status);
}

// At 9600 baud 8N1 a byte takes ten bit times.
constexpr double kByteMilliseconds = 10 * 1000.0 / 9600;

// A read that waits for bytes still on their way wakes for each one as it
// arrives (Wine's serial read does). Sleeping first for the time all but the
// last of the missing bytes take at the line's rate lets the read take them
// at once and wait for the last one only, so the record is not late. On a
// faster line the bytes are queued already and nothing sleeps.
void awaitQueuedBytes(HANDLE port, int count) {
    DWORD errors = 0;
    COMSTAT status = {};
    if (!ClearCommError(port, &errors, &status)) return;
    const int missing = count - static_cast<int>(status.cbInQue);
    if (missing > 1) Sleep(static_cast<DWORD>((missing - 1) * kByteMilliseconds));
}

}  // namespace

SerialPort::SerialPort(int portIndex) : portIndex_(portIndex) { InitializeCriticalSection(&lock_); }

SerialPort::~SerialPort() {
    close();
    DeleteCriticalSection(&lock_);
}

LineSource::Opened SerialPort::open() {
    if (portIndex_ < 0 || portIndex_ >= kPortCount) return Opened::Never;
    // Only the reader opens and reads, so no read is pending here.
    EnterCriticalSection(&lock_);
    const bool closed = closeRequested_;
    const bool stillOpen = handle_ != INVALID_HANDLE_VALUE && !lineIsGone(handle_);
    if (!stillOpen) closeHandleLocked();
    LeaveCriticalSection(&lock_);
    if (closed) return Opened::Never;
    if (stillOpen) return Opened::Yes;
    const char name[] = {'C', 'O', 'M', static_cast<char>('1' + portIndex_), '\0'};
    const HANDLE port =
        CreateFileA(name, GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    if (port == INVALID_HANDLE_VALUE) return Opened::NotNow;
    applyLineSettings(port);
    applyReadTimeout(port);
    EnterCriticalSection(&lock_);
    handle_ = port;
    if (closeRequested_) closeHandleLocked();
    const bool opened = handle_ != INVALID_HANDLE_VALUE;
    LeaveCriticalSection(&lock_);
    return opened ? Opened::Yes : Opened::Never;
}

int SerialPort::read(char* buffer, int count) {
    const HANDLE port = beginRead();
    if (port == INVALID_HANDLE_VALUE) return kGone;
    awaitQueuedBytes(port, count);
    DWORD received = 0;
    const bool ok = ReadFile(port, buffer, static_cast<DWORD>(count), &received, nullptr);
    // A failed read is not yet a lost line: a driver that aborts on errors
    // fails reads after one framing or overrun error until the error is
    // cleared, which lineIsGone does. Only a line that cannot even be asked
    // is gone; a read cut short is asked the same way.
    const bool gone = (!ok || received < static_cast<DWORD>(count)) && lineIsGone(port);
    endRead();
    if (gone) return kGone;
    return ok ? static_cast<int>(received) : 0;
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

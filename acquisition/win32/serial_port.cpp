#include "acquisition/win32/serial_port.h"

namespace tessivane {

namespace {

// A handle on which the line settings cannot be read or written is no
// serial line (a COM name that leads to a plain file, say): its bytes are
// no device's records. Returns false for such a handle.
bool applyLineSettings(HANDLE port) {
    DCB dcb = {};
    dcb.DCBlength = sizeof dcb;
    if (!GetCommState(port, &dcb)) return false;
    dcb.BaudRate = CBR_9600;
    dcb.ByteSize = 8;
    dcb.Parity = NOPARITY;
    dcb.StopBits = ONESTOPBIT;
    return SetCommState(port, &dcb) != 0;
}

// Without a time-out a read waits for its last byte for ever, whatever
// happens to the line, and a port may come with time-outs that return at
// once, which would make the reader spin. Returns false when they cannot
// be set.
bool applyReadTimeout(HANDLE port) {
    COMMTIMEOUTS timeouts = {};
    if (!GetCommTimeouts(port, &timeouts)) return false;
    timeouts.ReadIntervalTimeout = 0;
    timeouts.ReadTotalTimeoutMultiplier = 0;
    timeouts.ReadTotalTimeoutConstant = SerialPort::kReadTimeoutMilliseconds;
    return SetCommTimeouts(port, &timeouts) != 0;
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

// Windows refuses an open of a COM port that another process has open, with
// ERROR_ACCESS_DENIED (serial drivers allow one open at a time): the same
// code as for a user the port's security denies, or a COM name that leads
// to a folder. No documented code or query tells these apart (an open that
// asks for no access is documented to pass a permission, not what it meets
// on a port in use), and a guess would either give up on a port that can
// come back or take one from its holder at a replug. So the
// instances of this program claim a port with a mutex named after it,
// before they open it, and keep the claim for the whole run, also while the
// device is away: a second instance that finds the claim taken knows for
// sure that one of ours reads the port, and never opens it, so it cannot
// take the device from the first when it is plugged in again. The owner's
// end (its thread or process ending) frees the claim, and the next instance
// to try takes it. Access denied with the claim in hand is then never one
// of ours: another program's open or a permission, both of which can pass,
// so both are tried again like a missing device. Local\: the session's
// namespace, which every program of the user's session sees.
std::string claimName(const std::string& portName) { return "Local\\Tessivane.port." + portName; }

}  // namespace

SerialPort::SerialPort(int portIndex) : portIndex_(portIndex) { InitializeCriticalSection(&lock_); }

SerialPort::~SerialPort() {
    close();
    if (claim_ != nullptr) CloseHandle(claim_);
    DeleteCriticalSection(&lock_);
}

// True once this instance has the port's claim. A mutex that cannot be
// made at all (the name taken by an object of another kind) claims nothing,
// and the system's exclusive open is all that keeps instances apart.
bool SerialPort::claim() {
    if (claimed_) return true;
    if (claim_ == nullptr) claim_ = CreateMutexA(nullptr, FALSE, claimName(name()).c_str());
    if (claim_ == nullptr) return true;
    // WAIT_ABANDONED: the owner ended without letting go; the claim is ours.
    const DWORD waited = WaitForSingleObject(claim_, 0);
    claimed_ = waited == WAIT_OBJECT_0 || waited == WAIT_ABANDONED;
    return claimed_;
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
    if (!claim()) return Opened::Held;
    const HANDLE port = CreateFileA(name().c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                    OPEN_EXISTING, 0, nullptr);
    if (port == INVALID_HANDLE_VALUE)
        return GetLastError() == ERROR_ACCESS_DENIED ? Opened::Denied : Opened::NotNow;
    if (!applyLineSettings(port) || !applyReadTimeout(port)) {
        CloseHandle(port);
        return Opened::NotNow;
    }
    EnterCriticalSection(&lock_);
    handle_ = port;
    if (closeRequested_) closeHandleLocked();
    const bool opened = handle_ != INVALID_HANDLE_VALUE;
    LeaveCriticalSection(&lock_);
    return opened ? Opened::Yes : Opened::Never;
}

std::string SerialPort::name() const { return "COM" + std::to_string(portIndex_ + 1); }

int SerialPort::read(char* buffer, int count) {
    const HANDLE port = beginRead();
    if (port == INVALID_HANDLE_VALUE) return kGone;
    awaitQueuedBytes(port, count);
    DWORD received = 0;
    const bool ok = ReadFile(port, buffer, static_cast<DWORD>(count), &received, nullptr);
    // A failed read is not yet a lost line: a driver that aborts on errors
    // fails reads after one framing or overrun error until the error is
    // cleared, which lineIsGone does. Only a line that cannot even be asked
    // is gone; a read cut short is asked the same way. A failed read on a
    // line that answers is kFailed, so that the reader waits before the next.
    const bool gone = (!ok || received < static_cast<DWORD>(count)) && lineIsGone(port);
    endRead();
    if (gone) return kGone;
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

// The device's serial line on COM1 to COM8, read synchronously.
#pragma once

#include <windows.h>

#include "acquisition/reader_ports.h"

namespace tessivane {

class SerialPort : public LineSource {
public:
    static constexpr int kPortCount = 8;

    // A read gives up after this long without all its bytes, so that the
    // reader can notice a stop request or a line that is gone instead of
    // blocking in the system for good.
    static constexpr DWORD kReadTimeoutMilliseconds = 250;

    SerialPort();
    ~SerialPort() override;
    SerialPort(const SerialPort&) = delete;
    SerialPort& operator=(const SerialPort&) = delete;

    // Index 0 to 7 opens COM1 to COM8, sets 9600 baud 8N1 (leaving every
    // other line setting as the driver has it) and the read time-out.
    // Any other index opens nothing. Returns whether a port is open.
    bool open(int portIndex);

    // Fewer bytes than asked means the time-out passed; kFailed means the
    // read failed, the port reports itself unusable, or it was closed.
    int read(char* buffer, int count) override;

    // Safe from any thread. The handle is closed now, or, while a read is
    // pending on it, as soon as that read returns: closing a handle that
    // another thread reads synchronously is not defined, and its value may
    // be reused at once. No read starts afterwards.
    void close();

private:
    HANDLE beginRead();
    void endRead();
    void closeHandleLocked();

    CRITICAL_SECTION lock_;
    HANDLE handle_ = INVALID_HANDLE_VALUE;
    bool reading_ = false;
    bool closeRequested_ = false;
};

}  // namespace tessivane

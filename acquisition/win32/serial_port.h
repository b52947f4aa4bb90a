// The device's serial line on COM1 to COM8, read synchronously.
#pragma once

#include <windows.h>

#include <string>

#include "acquisition/reader_environment.h"

namespace tessivane {

class SerialPort : public LineSource {
public:
    static constexpr int kPortCount = 8;

    // A read gives up after this long without all its bytes, so that the
    // reader can notice a stop request or a line that is gone instead of
    // blocking in the system for good.
    static constexpr DWORD kReadTimeoutMilliseconds = 250;

    // Index 0 to 7 names COM1 to COM8; any other index names no port.
    explicit SerialPort(int portIndex);
    ~SerialPort() override;
    SerialPort(const SerialPort&) = delete;
    SerialPort& operator=(const SerialPort&) = delete;

    // Opens the port, closing a handle whose device is gone first, and sets
    // 9600 baud 8N1 (leaving every other line setting as the driver has it)
    // and the read time-out. Before its first open it claims the port for
    // this instance of the program (see PortClaim); Held while another
    // instance has the claim, without opening anything. NotNow also when
    // the handle takes no line settings; Denied when the system refuses
    // access; Never once closed, or for no port. Only the reader's thread
    // opens: the claim belongs to it.
    Opened open() override;

    // Fewer bytes than asked means the time-out passed; kFailed that the
    // read failed (a line error, which is cleared); kGone that the port
    // reports itself unusable, or that it was closed.
    int read(char* buffer, int count) override;

    // "COM1" to "COM8", for messages to the user.
    std::string name() const;

    // Safe from any thread. The handle is closed now, or, while a read is
    // pending on it, as soon as that read returns: closing a handle that
    // another thread reads synchronously is not defined, and its value may
    // be reused at once. No read starts afterwards.
    void close();

private:
    bool claim();
    HANDLE beginRead();
    void endRead();
    void closeHandleLocked();

    const int portIndex_;
    HANDLE claim_ = nullptr;
    bool claimed_ = false;
    CRITICAL_SECTION lock_;
    HANDLE handle_ = INVALID_HANDLE_VALUE;
    bool reading_ = false;
    bool closeRequested_ = false;
};

}  // namespace tessivane

// Drives SerialPort on a COM port mapped to the device simulator, for the
// serial tests: prints what the reader shows and how the line ended.
//   serial_probe <port index> <records>   read that many records, then stop
//   serial_probe <port index> close-pending
//       close the port while a read is pending on it on a quiet line: the
//       read must give up by itself, and nothing may read the port afterwards
//   serial_probe <port index> failed-read
//       one read that the system fails while the line is well (into memory
//       it may not write), then a plain read of what the line sends next
//   serial_probe <port index> failing-reads
//       the reader, its reads failed that way for the first two seconds;
//       prints how many reads it made meanwhile and the record after
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "acquisition/reader.h"
#include "formats/record.h"
#include "acquisition/local_clock.h"
#include "acquisition/win32/serial_port.h"
#include "acquisition/stop_event.h"

namespace {

using namespace tessivane;

std::string escaped(const char* text) {
    std::string out;
    char hex[8];
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; ++p) {
        if (*p >= 0x20 && *p < 0x7F && *p != '\\') {
            out += static_cast<char>(*p);
        } else {
            std::snprintf(hex, sizeof hex, "\\x%02X", *p);
            out += hex;
        }
    }
    return out;
}

class PrintingDisplay : public ReadingSink {
public:
    PrintingDisplay(StopEvent& stop, int records) : stop_(stop), left_(records) {}
    void take(const LiveReading& reading) override {
        std::printf("record %s\n", escaped(reading.recordText).c_str());
        std::fflush(stdout);
        if (--left_ == 0) stop_.request();
    }

private:
    StopEvent& stop_;
    int left_;
};

class NoLog : public EventLog {
public:
    FileResult append(const LogLine&) override { return {}; }
};

// Tells apart the two ways the reader ends: asked to, or the line failed.
class ReportingStop : public StopSignal {
public:
    explicit ReportingStop(StopEvent& event) : event_(event) {}
    bool requested() const override { return event_.requested(); }
    // Only a line that is gone is waited on: report it and end instead of
    // opening it again.
    bool waitFor(int) override {
        std::printf("line failed\n");
        event_.request();
        return true;
    }
    void waitUntilRequested() override {
        if (!event_.requested()) std::printf("line failed\n");
    }

private:
    StopEvent& event_;
};

int readRecords(SerialPort& port, int records) {
    StopEvent stopEvent;
    PrintingDisplay display(stopEvent, records);
    NoLog log;
    LocalClock clock;
    ReportingStop stop(stopEvent);
    LoggingSwitch logging;
    runReader({port, display, log, clock, logging, stop});
    return 0;
}

DWORD WINAPI readOneByte(LPVOID parameter) {
    char byte;
    const int received = static_cast<SerialPort*>(parameter)->read(&byte, 1);
    std::printf("pending read returned %d\n", received);
    std::fflush(stdout);
    return 0;
}

int closeWhileReading(SerialPort& port) {
    char first[1 + kRecordLength];
    port.read(first, sizeof first);  // what the simulator sent on opening
    HANDLE reader = CreateThread(nullptr, 0, readOneByte, &port, 0, nullptr);
    Sleep(SerialPort::kReadTimeoutMilliseconds / 5);
    port.close();
    std::printf("close returned\n");
    std::fflush(stdout);
    if (WaitForSingleObject(reader, 20000) != WAIT_OBJECT_0) {
        std::printf("pending read never returned\n");
        return 1;
    }
    char byte;
    std::printf("read after close %s\n",
                port.read(&byte, 1) == LineSource::kGone ? "failed" : "ran");
    return 0;
}

// The system fails a read into memory it may not write to, as a driver
// fails reads after a line error, while the line itself stays well.
int readAfterFailedRead(SerialPort& port) {
    char first[1 + kRecordLength];
    port.read(first, sizeof first);  // what the simulator sent on opening
    void* readOnly = VirtualAlloc(nullptr, 4096, MEM_COMMIT | MEM_RESERVE, PAGE_READONLY);
    const int failed = port.read(static_cast<char*>(readOnly), 1);
    std::printf("failed read returned %s\n", failed == LineSource::kGone     ? "gone"
                                             : failed == LineSource::kFailed ? "failed"
                                                                             : "bytes");
    VirtualFree(readOnly, 0, MEM_RELEASE);
    char next[1 + kRecordLength + 1] = "";
    int received = 0;
    for (int tries = 0; tries < 40 && received < static_cast<int>(sizeof next) - 1; ++tries) {
        const int n = port.read(next + received, sizeof next - 1 - received);
        if (n == LineSource::kGone) break;
        received += n;
    }
    std::printf("then read %s\n", escaped(next).c_str());
    return 0;
}

// The port, its reads made into memory that may not be written until the
// time is over, as a driver fails every read while the line stays well.
class FailingReads : public LineSource {
public:
    FailingReads(SerialPort& port, DWORD milliseconds)
        : port_(port),
          until_(GetTickCount() + milliseconds),
          readOnly_(VirtualAlloc(nullptr, 4096, MEM_COMMIT | MEM_RESERVE, PAGE_READONLY)) {}
    ~FailingReads() override { VirtualFree(readOnly_, 0, MEM_RELEASE); }
    Opened open() override { return port_.open(); }
    int read(char* buffer, int count) override {
        if (static_cast<LONG>(GetTickCount() - until_) >= 0) return port_.read(buffer, count);
        ++failing;
        return port_.read(static_cast<char*>(readOnly_), count);
    }

    int failing = 0;

private:
    SerialPort& port_;
    const DWORD until_;
    void* const readOnly_;
};

int readAfterFailingReads(SerialPort& port) {
    FailingReads line(port, 2000);
    // The reader waits between failed reads: a stop that really waits.
    StopEvent stop;
    PrintingDisplay display(stop, 1);
    NoLog log;
    LocalClock clock;
    LoggingSwitch logging;
    runReader({line, display, log, clock, logging, stop});
    std::printf("reads while failing %d\n", line.failing);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr,
                     "usage: serial_probe <port index> "
                     "<records>|close-pending|failed-read|failing-reads\n");
        return 2;
    }
    SerialPort port(std::atoi(argv[1]));
    switch (port.open()) {
        case LineSource::Opened::Yes:
            break;
        case LineSource::Opened::NotNow:  // the reader would try again
            std::printf("not there now\n");
            return 0;
        case LineSource::Opened::Held:  // another instance claimed it: tried again
            std::printf("held\n");
            return 0;
        case LineSource::Opened::Denied:  // told, tried again
            std::printf("denied\n");
            return 0;
        case LineSource::Opened::Never:  // the reader never tries again
            std::printf("no port\n");
            return 0;
    }
    std::printf("opened\n");
    std::fflush(stdout);
    if (std::strcmp(argv[2], "close-pending") == 0) return closeWhileReading(port);
    if (std::strcmp(argv[2], "failed-read") == 0) return readAfterFailedRead(port);
    if (std::strcmp(argv[2], "failing-reads") == 0) return readAfterFailingReads(port);
    return readRecords(port, std::atoi(argv[2]));
}

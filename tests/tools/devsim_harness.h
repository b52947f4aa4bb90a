#pragma once

// Runs the built simulator and plays the monitor's side of its pty, with every
// wait bounded.

#include <sys/types.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tessivane::devsim_test {

// The simulator as a child process; killed when the test ends, passed or not.
class SimulatorProcess {
public:
    explicit SimulatorProcess(const std::vector<std::string>& args,
                              const std::string& stdinText = "");
    SimulatorProcess(const SimulatorProcess&) = delete;
    SimulatorProcess& operator=(const SimulatorProcess&) = delete;
    ~SimulatorProcess();

    // The first line on its stdout; empty if none came within the time.
    std::string readFirstLine(int timeoutMs);
    // The exit status (128 + signal when killed); nothing while it still runs after timeoutMs.
    std::optional<int> waitForExit(int timeoutMs);
    void sendSignal(int signal) const;
    // All it wrote on stderr; call once it has exited.
    std::string stderrText() const;

private:
    pid_t pid_ = -1;
    int stdout_ = -1;
    int stderr_ = -1;
    std::optional<int> status_;
};

class Fd {
public:
    explicit Fd(int fd) : fd_(fd) {}
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    ~Fd();
    int get() const { return fd_; }

private:
    int fd_;
};

// The slave side, opened as the monitor would: raw, no controlling terminal.
int openRawSlave(const std::string& path);

struct SlaveInput {
    std::string bytes;
    bool failed = false;  // a read failed (EOF or EIO): the cable was pulled
};

// Reads until atMost bytes, a failed read, or timeoutMs; a slow reader (small
// chunks, pauses) lets the pty fill up.
SlaveInput readSlave(int fd, std::size_t atMost, int timeoutMs, std::size_t chunk = 4096,
                     int pauseMs = 0);

// The records in a stream as the monitor frames them: 0x0c, then 16 bytes.
std::vector<std::string> framedRecords(const std::string& stream);

struct SentLine {
    std::int64_t ns;
    std::string hex;
};
std::vector<SentLine> readSentLog(const std::string& path);

std::string hex(const std::string& bytes);

void writeFile(const std::string& path, const std::string& text);

}  // namespace tessivane::devsim_test

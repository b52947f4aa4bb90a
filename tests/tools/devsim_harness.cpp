/*
 * Starts the simulator executable with its standard streams on pipes, and gives tests bounded
 * reads of its output and of the pty it opens. A test takes the pty path from readFirstLine, opens
 * it with openRawSlave, drains it with readSlave and then collects the exit status. Each timed
 * wait fixes one deadline on entry, so many short reads or polls cannot stretch the limit. The
 * remaining helpers turn captured bytes and log files into values that tests can compare.
 */
#include "tests/tools/devsim_harness.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

extern char** environ;

namespace tessivane::devsim_test {
namespace {

using Clock = std::chrono::steady_clock;

// A deadline in the past gives 0, which makes poll return at once; a negative timeout would make
// it wait without limit.
int remainingMs(Clock::time_point deadline) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

void makePipe(int ends[2]) {
    if (pipe(ends) != 0) throw std::runtime_error("pipe failed");
    // Close-on-exec keeps the child from inheriting these ends; the dup2 copies made at spawn do
    // not carry the flag. A child that still held in[1] would never see end of file on its own
    // stdin.
    fcntl(ends[0], F_SETFD, FD_CLOEXEC);
    fcntl(ends[1], F_SETFD, FD_CLOEXEC);
}

}  // namespace

SimulatorProcess::SimulatorProcess(const std::vector<std::string>& args,
                                   const std::string& stdinText) {
    int in[2], out[2], err[2];
    makePipe(in);
    makePipe(out);
    makePipe(err);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, err[1], STDERR_FILENO);
    std::vector<std::string> argvText{DEVSIM_EXECUTABLE};
    argvText.insert(argvText.end(), args.begin(), args.end());
    std::vector<char*> argv;
    // These pointers lead into argvText, which must stay unchanged until the spawn call.
    for (auto& arg : argvText) argv.push_back(arg.data());
    argv.push_back(nullptr);
    const int spawned = posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent gives up the child's ends, so that its reads see end of file once the child is
    // gone.
    close(in[0]);
    close(out[1]);
    close(err[1]);
    stdout_ = out[0];
    stderr_ = err[0];
    // Lets stderrText return what has arrived so far when a test prints it while the child still
    // runs.
    fcntl(stderr_, F_SETFL, O_NONBLOCK);
    // A test script is far smaller than a pipe's buffer, so this write cannot block.
    const bool fed = stdinText.empty() || write(in[1], stdinText.data(), stdinText.size()) ==
                                              static_cast<ssize_t>(stdinText.size());
    // Gives a child that reads its script from stdin the end of file it waits for.
    close(in[1]);
    if (spawned != 0) {
        pid_ = -1;
        throw std::runtime_error("cannot start " DEVSIM_EXECUTABLE);
    }
    if (!fed) throw std::runtime_error("cannot feed the script to the simulator");
}

SimulatorProcess::~SimulatorProcess() {
    // Without a status the child has not been reaped and pid_ still names it. Once reaped, the
    // number may belong to another process and must not be killed.
    if (pid_ > 0 && !status_) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
    close(stdout_);
    close(stderr_);
}

std::string SimulatorProcess::readFirstLine(int timeoutMs) {
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    std::string line;
    for (;;) {
        pollfd out{stdout_, POLLIN, 0};
        if (poll(&out, 1, remainingMs(deadline)) <= 0) return "";
        char c;
        // Single-byte reads leave whatever follows the newline in the pipe. A line cut short by
        // end of file or the deadline is dropped.
        if (read(stdout_, &c, 1) != 1) return "";
        if (c == '\n') return line;
        line += c;
    }
}

std::optional<int> SimulatorProcess::waitForExit(int timeoutMs) {
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    // A stored status skips the loop, so later calls never wait for a reaped pid. A timeout of 0
    // checks once and returns.
    while (!status_) {
        int status = 0;
        if (waitpid(pid_, &status, WNOHANG) == pid_) {
            // Exit code 2 gives 2; death by SIGKILL (9) gives 137.
            status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        } else if (Clock::now() >= deadline) {
            return std::nullopt;
        } else {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
    return status_;
}

void SimulatorProcess::sendSignal(int signal) const { kill(pid_, signal); }

// Stops at end of file or when the pipe is empty. Reading consumes the text, so a second call
// returns only what came since.
std::string SimulatorProcess::stderrText() const {
    std::string text;
    char chunk[1024];
    ssize_t count;
    while ((count = read(stderr_, chunk, sizeof chunk)) > 0) text.append(chunk, count);
    return text;
}

Fd::~Fd() {
    if (fd_ >= 0) close(fd_);
}

int openRawSlave(const std::string& path) {
    const int fd = open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    termios settings{};
    if (fd >= 0 && tcgetattr(fd, &settings) == 0) {
        cfmakeraw(&settings);
        tcsetattr(fd, TCSANOW, &settings);
    }
    return fd;
}

SlaveInput readSlave(int fd, std::size_t atMost, int timeoutMs, std::size_t chunk, int pauseMs) {
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    SlaveInput input;
    std::vector<char> buffer(chunk);
    while (input.bytes.size() < atMost) {
        pollfd slave{fd, POLLIN, 0};
        if (poll(&slave, 1, remainingMs(deadline)) <= 0) break;
        // Never takes more than atMost: with 17 wanted and 10 held, it asks for at most 7.
        const ssize_t count = read(fd, buffer.data(), std::min(chunk, atMost - input.bytes.size()));
        if (count < 0 && errno == EAGAIN) continue;
        // Bytes read earlier are kept; a timeout leaves failed false, which is how callers tell
        // silence from a closed port.
        if (count <= 0) {
            input.failed = true;
            break;
        }
        input.bytes.append(buffer.data(), count);
        if (pauseMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(pauseMs));
    }
    return input;
}

std::vector<std::string> framedRecords(const std::string& stream) {
    std::vector<std::string> records;
    // A frame cut off by the end of the stream is left out. The search resumes 17 bytes on, so a
    // 0x0c inside a record does not start another.
    for (std::size_t at = stream.find('\x0c'); at != std::string::npos && at + 16 < stream.size();
         at = stream.find('\x0c', at + 17)) {
        records.push_back(stream.substr(at + 1, 16));
    }
    return records;
}

std::vector<SentLine> readSentLog(const std::string& path) {
    std::vector<SentLine> lines;
    std::ifstream in(path);
    std::string text;
    while (std::getline(in, text)) {
        std::istringstream fields(text);
        SentLine line{};
        fields >> line.ns >> line.hex;
        lines.push_back(line);
    }
    return lines;
}

std::string hex(const std::string& bytes) {
    static const char digits[] = "0123456789abcdef";
    std::string text;
    // The unsigned type keeps byte >> 4 within 0 to 15; a negative char would index before the
    // table.
    for (const unsigned char byte : bytes) {
        text += digits[byte >> 4];
        text += digits[byte & 15];
    }
    return text;
}

void writeFile(const std::string& path, const std::string& text) {
    // The temporary stream is closed at the end of the statement, so the file is complete on
    // return.
    std::ofstream(path, std::ios::binary) << text;
}

}  // namespace tessivane::devsim_test

#include "logger/events.h"

#include <systemd/sd-daemon.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace tessivane {

namespace {

// systemd hands a service's standard error to the journal with
// JOURNAL_STREAM set to the stream's "device:inode"; a standard error
// redirected elsewhere by the service keeps the variable but not the file.
bool standardErrorIsTheJournal() {
    const char* stream = std::getenv("JOURNAL_STREAM");
    struct stat status;
    if (stream == nullptr || fstat(STDERR_FILENO, &status) != 0) return false;
    unsigned long long device, inode;
    char rest;
    return std::sscanf(stream, "%llu:%llu%c", &device, &inode, &rest) == 2 &&
           device == status.st_dev && inode == status.st_ino;
}

}  // namespace

std::string escapeControls(const std::string& text) {
    std::string escaped;
    for (const unsigned char c : text) {
        if (c >= 0x20 && c != 0x7F) {
            escaped += static_cast<char>(c);
            continue;
        }
        char code[5];
        std::snprintf(code, sizeof code, "\\x%02x", c);
        escaped += code;
    }
    return escaped;
}

StderrEvents::StderrEvents(bool problemsOnly)
    : problemsOnly_(problemsOnly), toJournal_(standardErrorIsTheJournal()) {}

void StderrEvents::writeLine(const char* priority, const std::string& text) const {
    const std::string line =
        std::string(toJournal_ ? priority : "") + "tessivane-log: " + escapeControls(text) + "\n";
    (void)!write(STDERR_FILENO, line.data(), line.size());
}

// A line that is not open is a warning: the device is away or refused.
void StderrEvents::portState(const std::string& port, const std::string& state, bool open) {
    if (!problemsOnly_) writeLine(open ? SD_INFO : SD_WARNING, port + ": " + state);
}

void StderrEvents::problem(const std::string& text) { writeLine(SD_ERR, text); }

void StderrEvents::warning(const std::string& text) { writeLine(SD_WARNING, text); }

// Told also when only problems are: a problem's line would otherwise be the
// last word on something that works again.
void StderrEvents::problemOver(const std::string& text) { writeLine(SD_INFO, text); }

void StderrEvents::information(const std::string& text) {
    if (!problemsOnly_) writeLine(SD_INFO, text);
}

}  // namespace tessivane

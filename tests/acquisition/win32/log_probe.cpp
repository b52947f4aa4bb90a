// Drives EventLogFile in the current folder until the disk is full, for the
// full-disk test: appends lines until one is refused, then deletes the given
// file (the user frees space), tries the log again and appends once more.
//   log_probe <file to delete>
#include <windows.h>

#include <cstdio>

#include "acquisition/win32/event_log_file.h"

namespace {

// Far more than the small disk of the test holds.
constexpr int kMostLines = 100000;

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: log_probe <file to delete>\n");
        return 2;
    }
    using tessivane::EventLogFile;
    const tessivane::LogLine line = tessivane::composeLogLine(7, {2004, 11, 5, 14, 3, 9, 0, 0});
    EventLogFile log;
    log.open();
    int lines = 0;
    while (lines < kMostLines && log.append(line)) ++lines;
    std::printf("refused after %d lines: error %lu\n", lines, log.failure());
    std::printf("deleted: %s\n", DeleteFileA(argv[1]) ? "yes" : "no");
    std::printf("retry: error %lu\n", log.retry());
    std::printf("appended: %s\n", log.append(line) ? "yes" : "no");
    return 0;
}

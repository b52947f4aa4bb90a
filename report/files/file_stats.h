// What was read from one input file, for the page's account of it.
#pragma once

#include <string>
#include <vector>

namespace tessivane::report {

constexpr std::size_t kRejectedLinesShown = 5;

struct FileStats {
    std::string path;
    long long lines = 0;
    long long accepted = 0;                // lines that were log lines or readings rows
    long long outsideDates = 0;            // of those, dated outside --from/--to
    long long rejected = 0;                // lines that were neither
    std::vector<long long> firstRejected;  // their line numbers, the first few
    bool otherKind = false;                // its first line is one of the other kind of file

    // Lines that were not understood, and none that was.
    bool understoodNothing() const { return rejected > 0 && accepted == 0; }

    void reject(long long lineNumber) {
        ++rejected;
        if (firstRejected.size() < kRejectedLinesShown) firstRejected.push_back(lineNumber);
    }
};

}  // namespace tessivane::report

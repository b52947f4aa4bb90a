// A file the report writes. A plain file (or a new one) is written beside
// itself and renamed into place by commit(), so that a failure (a full disk)
// leaves the old file whole and no half-written one; anything else that is
// there (a terminal, a pipe, /dev/null) is written to directly.
#pragma once

#include <cerrno>
#include <cstdio>
#include <string>

namespace tessivane::report {

class OutputFile {
public:
    // Throws FileError if it cannot be created.
    explicit OutputFile(const std::string& path);
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;
    // Without a commit, removes what was written beside the file.
    ~OutputFile();

    void write(const char* bytes, std::size_t count) {
        if (std::fwrite(bytes, 1, count, file_) != count && !error_) error_ = errno;
    }
    void write(const std::string& text) { write(text.data(), text.size()); }
    // Throws FileError if not every byte reached the file.
    void commit();

private:
    std::string path_;
    std::string writtenPath_;  // where the bytes go: beside path_, or path_ itself
    std::FILE* file_;
    int error_ = 0;  // of the first write that failed
};

}  // namespace tessivane::report

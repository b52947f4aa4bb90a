// The bytes of an input file as they were written: a file that begins as
// gzip does (rotation compresses old logs and readings files) is inflated
// on the way, whatever its name; any other file comes as it is. Works on a
// pipe too: the first bytes read to tell which are kept, not read again.
#pragma once

#include <zlib.h>

#include <cstdio>
#include <string>
#include <vector>

namespace tessivane::report {

// Whether bytes begin as a gzip member does.
bool beginsAsGzip(const char* bytes, std::size_t count);

class InputBytes {
public:
    // file stays the caller's. detect: false for a part in the middle of a
    // plain file, which is read as it is.
    InputBytes(std::FILE* file, std::string path, bool detect);
    InputBytes(const InputBytes&) = delete;
    InputBytes& operator=(const InputBytes&) = delete;
    ~InputBytes();

    // Up to count bytes; fewer only at the end. Throws FileError when the
    // file cannot be read or its gzip data is damaged or cut short.
    std::size_t read(char* out, std::size_t count);

private:
    std::size_t readRaw(char* out, std::size_t count);
    std::size_t inflateInto(char* out, std::size_t count);

    std::FILE* file_;
    std::string path_;
    bool detect_;
    bool compressed_ = false;
    bool inflating_ = false;  // inside a gzip member
    bool rawEnd_ = false;
    std::vector<char> pending_;  // read to tell the kind, handed out first
    std::size_t pendingAt_ = 0;
    std::vector<unsigned char> input_;  // compressed bytes read ahead
    z_stream stream_{};
};

}  // namespace tessivane::report

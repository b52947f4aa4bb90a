// Reads little-endian fields and UTF-16 strings from resource data, refusing
// to run past its end.
#pragma once

#include <windows.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <stdexcept>
#include <string>

class ByteReader {
public:
    ByteReader(const BYTE* data, size_t size) : data_(data), size_(size) {}

    template <typename T>
    T read() {
        T value;
        std::memcpy(&value, take(sizeof value), sizeof value);
        return value;
    }

    // A NUL-terminated UTF-16 string.
    std::wstring readString();

    // Resource fields are aligned to 4 bytes from the start of the data.
    void alignToDword() { seek(std::min(size_, (pos_ + 3) & ~size_t{3})); }

    size_t position() const { return pos_; }
    void seek(size_t pos);

private:
    const BYTE* take(size_t count);

    const BYTE* data_;
    size_t size_;
    size_t pos_ = 0;
};

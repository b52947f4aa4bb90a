/*
 * Moves through resource data under bounds checks: typed reads go through take, which throws
 * before the position can pass the end.
 */
#include "byte_reader.h"

std::wstring ByteReader::readString() {
    std::wstring text;
    for (WCHAR c = read<WCHAR>(); c != 0; c = read<WCHAR>()) text += c;
    return text;
}

void ByteReader::seek(size_t pos) {
    if (pos > size_) throw std::runtime_error("resource data ends early");
    pos_ = pos;
}

const BYTE* ByteReader::take(size_t count) {
    // Subtracting avoids the overflow that pos_ + count could have.
    if (count > size_ - pos_) throw std::runtime_error("resource data ends early");
    const BYTE* at = data_ + pos_;
    pos_ += count;
    return at;
}

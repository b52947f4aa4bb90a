// The raw bytes of a resource linked into the running test program.
#pragma once

#include <windows.h>

#include <cstddef>

struct ResourceBytes {
    const BYTE* data;
    size_t size;
};

// Throws std::runtime_error when the program has no such resource.
ResourceBytes resourceBytes(LPCSTR type, int id);

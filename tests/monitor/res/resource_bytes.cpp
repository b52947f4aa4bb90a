/*
 * Finds, loads and locks a resource of the running program, with one throw for a failure at any
 * step. The bytes belong to the loaded module, so callers free nothing.
 */
#include "resource_bytes.h"

#include <stdexcept>
#include <string>

ResourceBytes resourceBytes(LPCSTR type, int id) {
    HRSRC found = FindResourceA(nullptr, MAKEINTRESOURCEA(id), type);
    HGLOBAL loaded = found ? LoadResource(nullptr, found) : nullptr;
    const void* data = loaded ? LockResource(loaded) : nullptr;
    if (!data) throw std::runtime_error("no resource " + std::to_string(id));
    return {static_cast<const BYTE*>(data), SizeofResource(nullptr, found)};
}

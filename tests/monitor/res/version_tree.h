// The version record (VS_VERSIONINFO) as a tree of keyed nodes: the root's
// value is the fixed file information, StringFileInfo holds string tables,
// VarFileInfo the translations.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

struct VersionNode {
    std::wstring key;
    std::vector<BYTE> value;
    // Text values (string table entries) without their terminating NUL.
    std::wstring text;
    std::vector<VersionNode> children;
};

// Throws std::runtime_error when the record is missing or cut short.
VersionNode loadVersionTree();

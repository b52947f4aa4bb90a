// The file calls that differ between POSIX and Windows. Paths are UTF-8 on
// both; Windows takes them through its wide calls, so that any name opens.
#pragma once

#include <cstdio>
#include <optional>
#include <string>

namespace tessivane::report {

// Two paths name the same file when these agree (device and inode, or
// volume and file index).
struct FileIdentity {
    unsigned long long volume = 0;
    unsigned long long file = 0;
    bool operator==(const FileIdentity& other) const {
        return volume == other.volume && file == other.file;
    }
};

struct FileFacts {
    FileIdentity identity;
    bool regular = false;  // a plain file: it can be read in parts, and replaced
    long long size = 0;    // of a plain file
};

// Nothing, with errno set, when the path names no file.
std::optional<FileFacts> fileFacts(const std::string& path);

// Binary, so that every byte (a Ctrl-Z too) is read as it is; nullptr with
// errno set.
std::FILE* openToRead(const std::string& path);
std::FILE* openToWrite(const std::string& path);

// A new empty file in the folder of path, with the permissions a new file
// there would get (or those of path, when it exists); nullptr with errno set.
std::FILE* createBeside(const std::string& path, std::string& createdPath);
// Renames from over to, in one step; false with errno set.
bool renameOver(const std::string& from, const std::string& to);
void removeFile(const std::string& path);

}  // namespace tessivane::report

/*
 * Names the process that holds a flock on a path. The path's device and inode are searched for in
 * /proc/locks, and the pid found there is turned into a name through its comm file. Where a step
 * finds nothing, a vaguer text is returned.
 */
#include "logger/line_holder.h"

#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <fstream>
#include <sstream>

namespace tessivane {

namespace {

// "1: FLOCK  ADVISORY  WRITE 1234 00:05:87 0 EOF": the holder's pid, then
// the file's device (hexadecimal major:minor) and inode. A lock's waiters
// are listed as "1: -> FLOCK ...".
long holderPid(const struct stat& file) {
    std::ifstream locks("/proc/locks");
    std::string line;
    while (std::getline(locks, line)) {
        std::istringstream fields(line);
        std::string number, kind, mode, access, where;
        long pid = 0;
        // On a waiter's row "->" is read into kind, so the FLOCK test below passes it over.
        fields >> number >> kind >> mode >> access >> pid >> where;
        unsigned majorPart = 0, minorPart = 0;
        unsigned long inode = 0;
        char colon1 = 0, colon2 = 0;
        std::istringstream place(where);
        place >> std::hex >> majorPart >> colon1 >> minorPart >> colon2 >> std::dec >> inode;
        // The second colon shows that the device was read; for 00:05:87 that is major 0, minor 5,
        // inode 87.
        if (kind == "FLOCK" && colon2 == ':' && makedev(majorPart, minorPart) == file.st_dev &&
            inode == file.st_ino)
            return pid;
    }
    return 0;
}

}  // namespace

std::string lineHolder(const std::string& path) {
    struct stat file;
    const long pid = stat(path.c_str(), &file) == 0 ? holderPid(file) : 0;
    if (pid <= 0) return "another program";
    std::string name;
    std::ifstream comm("/proc/" + std::to_string(pid) + "/comm");
    // A process that has ended meanwhile leaves name empty, and only its pid is told.
    std::getline(comm, name);
    return (name.empty() ? "a program" : name) + ", pid " + std::to_string(pid);
}

}  // namespace tessivane

/*
 * Moves to an offset counted from the file's start; true means the seek succeeded.
 */
#include "report/files/file_seek.h"

#include <stdio.h>

namespace tessivane::report {

bool seekTo(std::FILE* file, long long offset) {
#ifdef _WIN32
    return _fseeki64(file, offset, SEEK_SET) == 0;
#else
    return fseeko(file, static_cast<off_t>(offset), SEEK_SET) == 0;
#endif
}

}  // namespace tessivane::report

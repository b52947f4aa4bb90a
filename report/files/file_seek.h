// Moving in a file beyond 2 GiB, which std::fseek's long cannot reach on
// 32-bit Windows.
#pragma once

#include <cstdio>

namespace tessivane::report {

bool seekTo(std::FILE* file, long long offset);

}  // namespace tessivane::report

// The styles and scripts inlined into the page, built in from their files.
#pragma once

namespace tessivane::report {

extern const char kUplotScript[];
extern const char kUplotStyle[];
extern const char kPageScript[];
extern const char kPageStyle[];

}  // namespace tessivane::report

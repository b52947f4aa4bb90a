// UTF-8, as the report keeps its texts, to and from the UTF-16 of Windows'
// wide calls.
#pragma once

#include <string>

namespace tessivane::report {

std::wstring wideText(const std::string& utf8);
std::string utf8Text(const wchar_t* wide);

}  // namespace tessivane::report

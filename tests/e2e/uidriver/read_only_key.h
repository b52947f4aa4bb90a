#pragma once

#include <string>

#include "line_codec.h"

// "readonlykey <path>": makes HKEY_CURRENT_USER\<path> (creating it when
// missing) a key that everyone may read and nobody may change, as a key
// locked by an administrator's policy. Wine keeps key permissions only
// while its server runs.
std::string makeKeyReadOnly(const Arguments& args);

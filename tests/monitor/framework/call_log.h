// What the handlers under test were called with, in order.
#pragma once

#include <string>
#include <vector>

std::vector<std::string>& CallLog();

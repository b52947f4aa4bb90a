// Small pieces of text for the page.
#pragma once

#include <string>
#include <string_view>

#include "report/logs/rise_tally.h"

namespace tessivane::report {

std::string escapeHtml(std::string_view text);
// "3 d 04:05:06", or "04:05:06" under a day.
std::string duration(long long seconds);
std::string momentText(const Moment& moment);
std::string channelText(int channel);              // two digits, as the log writes it
std::string thousands(unsigned long long number);  // 1 234 567
// How counted() writes its number: grouped as thousands() does, or in plain
// digits (the page run's one-line summary, which scripts read).
enum class Digits { grouped, plain };
// "1 rise", "2 rises".
std::string counted(unsigned long long count, const char* one, const char* many,
                    Digits digits = Digits::grouped);
// "+01:00" for seconds east of UTC.
std::string offsetText(int seconds);

}  // namespace tessivane::report

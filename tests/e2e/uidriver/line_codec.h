#pragma once

// The text side of the line protocol: splitting a command line into
// arguments and escaping answers so that every answer stays on one line.

#include <string>
#include <vector>

using Arguments = std::vector<std::string>;

// Arguments are separated by spaces. An argument may be put in double
// quotes to hold spaces; inside or outside quotes "\\", "\"" and "\xHH"
// stand for a backslash, a quote and the byte HH.
Arguments splitArguments(const std::string& line);

// Bytes below 0x20 or above 0x7E, the backslash and every byte listed in
// alsoEscaped become "\xHH" ("\\" for the backslash).
std::string escapeText(const std::string& text, const char* alsoEscaped = "");

// A field of a list answer: fields are joined with '|', entries with ';'.
std::string escapeField(const std::string& text);
std::string joinEntries(const std::vector<std::string>& entries);

// Numbers and flags in answers: decimal, and "1" or "0".
std::string decimal(unsigned long value);
std::string flag(bool value);

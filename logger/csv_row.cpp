/*
 * Builds a reading's line by appending field after field to one string. The value goes in twice:
 * as its quoted, re-encoded text, and as a number only when that text begins as one and the float
 * is finite.
 */
#include "logger/csv_row.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "acquisition/c_text.h"

namespace tessivane {

const char kReadingsHeader[] = "time,channel,value_text,value\r\n";

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

void appendLatin1AsUtf8(std::string& row, unsigned char byte) {
    if (byte < 0x80) {
        row += static_cast<char>(byte);
        return;
    }
    // Two bytes carry 0x80 to 0xFF: 0xE9 becomes 0xC3 (0xC0 | 3), then 0xA9 (0x80 | 0x29).
    row += static_cast<char>(0xC0 | byte >> 6);
    row += static_cast<char>(0x80 | (byte & 0x3F));
}

void appendQuoted(std::string& row, const char* text) {
    row += '"';
    for (const char* p = text; *p != '\0'; ++p) {
        if (*p == '"') row += '"';
        appendLatin1AsUtf8(row, static_cast<unsigned char>(*p));
    }
    row += '"';
}

void appendShortest(std::string& row, float number) {
    char text[32];
    const std::to_chars_result end = std::to_chars(text, text + sizeof text, number);
    // to_chars writes no terminating NUL, so end.ptr bounds the text.
    row.append(text, end.ptr);
}

}  // namespace

void appendIsoTime(std::string& row, const LocalTime& time) {
    // The sign is printed separately because -30 / 60 is 0 and would lose it; -30 gives -00:30.
    const int offset = std::abs(time.utcOffsetMinutes);
    char text[40];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03d%c%02d:%02d", time.year,
                  time.month, time.day, time.hour, time.minute, time.second, time.millisecond,
                  time.utcOffsetMinutes < 0 ? '-' : '+', offset / 60, offset % 60);
    row += text;
}


bool holdsNumber(const char* text) {
    const char* p = text;
    while (isCSpace(*p)) ++p;
    if (*p == '+' || *p == '-') ++p;
    // p[1] is read only after a period, so it is at worst the terminating NUL.
    return isDigit(*p) || (*p == '.' && isDigit(p[1]));
}

std::string readingRow(const LocalTime& time, int channel, const Value& value) {
    std::string row;
    appendIsoTime(row, time);
    row += ',';
    row += std::to_string(channel);
    row += ',';
    appendQuoted(row, value.text);
    row += ',';
    if (holdsNumber(value.text) && std::isfinite(value.number)) appendShortest(row, value.number);
    row += "\r\n";
    return row;
}

}  // namespace tessivane

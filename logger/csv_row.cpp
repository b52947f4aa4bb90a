/*
 * Builds one CSV row in memory; holdsNumber examines the same text that gets quoted to decide
 * whether the number is written at all.
 */
#include "logger/csv_row.h"

#include <charconv>

#include "acquisition/c_text.h"

namespace tessivane {

const char kReadingsHeader[] = "time,channel,value_text,value\r\n";

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

void appendQuoted(std::string& row, const char* text) {
    row += '"';
    for (const char* p = text; *p != '\0'; ++p) {
        // An inner quote is doubled, so 5"x becomes "5""x".
        if (*p == '"') row += '"';
        row += *p;
    }
    row += '"';
}

void appendShortest(std::string& row, float number) {
    char text[32];
    const std::to_chars_result end = std::to_chars(text, text + sizeof text, number);
    // to_chars writes no terminating zero, so the end of the digits comes from end.ptr.
    row.append(text, end.ptr);
}

}  // namespace

bool holdsNumber(const char* text) {
    const char* p = text;
    while (isCSpace(*p)) ++p;
    if (*p == '+' || *p == '-') ++p;
    // p[1] is still inside the text, since *p is a period there and not the terminator.
    return isDigit(*p) || (*p == '.' && isDigit(p[1]));
}

std::string readingRow(const std::string& time, int channel, const Value& value) {
    std::string row = time;
    row += ',';
    row += std::to_string(channel);
    row += ',';
    appendQuoted(row, value.text);
    row += ',';
    if (holdsNumber(value.text)) appendShortest(row, value.number);
    row += "\r\n";
    return row;
}

}  // namespace tessivane

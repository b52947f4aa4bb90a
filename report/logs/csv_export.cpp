/*
 * Turns log entries into CSV rows in memory, reusing the day's text while the day stays the same.
 * A separate writer puts the header into its file before it takes any rows.
 */
#include "report/logs/csv_export.h"

#include "formats/civil_date.h"

namespace tessivane::report {
namespace {

char* twoDigits(char* at, int number) {
    at[0] = static_cast<char>('0' + number / 10);
    at[1] = static_cast<char>('0' + number % 10);
    return at + 2;
}

}  // namespace

// By hand rather than with printf: the export runs once per log line.
void CsvRows::add(const LogEntry& entry) {
    // Day 0 is a real day, so the flag, not a value of day_, marks that no text is kept yet.
    if (!hasDay_ || entry.day != day_) {
        day_ = entry.day;
        dayText_ = isoDay(entry.day) + "T";
        hasDay_ = true;
    }
    char head[4], tail[10];
    char* end = head;
    if (entry.channel >= 10) *end++ = static_cast<char>('0' + entry.channel / 10);
    *end++ = static_cast<char>('0' + entry.channel % 10);
    *end++ = ',';
    text_.append(head, end);
    text_ += dayText_;
    const int second = entry.secondOfDay;
    // Second 45296 gives 12, 34 and 56.
    end = twoDigits(tail, second / 3600);
    *end++ = ':';
    end = twoDigits(end, second / 60 % 60);
    *end++ = ':';
    end = twoDigits(end, second % 60);
    *end++ = '\r';
    *end++ = '\n';
    text_.append(tail, end);
}

CsvExport::CsvExport(const std::string& path) : file_(path) { file_.write(kCsvHeader); }

}  // namespace tessivane::report

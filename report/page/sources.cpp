/*
 * Writes the statement of time and the notices for the page's top, and the section on what was
 * read, with its table of files. Moments of the log are printed as they stand, whereas readings
 * are UTC milliseconds and are shifted by an offset first. That offset is the front of
 * input.readings.offsets both where it is stated and where a reading's time is printed, so the two
 * agree. Paths and notices are escaped here, on their way into the HTML.
 */
#include "formats/civil_date.h"
#include "report/page/notices.h"
#include "report/page/sections.h"
#include "report/page/text.h"

namespace tessivane::report {
namespace {

// firstRejected can hold fewer line numbers than rejected counts. With 12 rejected and 3 numbers
// held, the cell shows 12, three places as path:line and an ellipsis.
std::string rejectedText(const FileStats& file) {
    if (file.rejected == 0) return "0";
    std::string text = thousands(file.rejected) + " <span class=\"span\">(";
    for (std::size_t i = 0; i < file.firstRejected.size(); ++i) {
        text +=
            (i ? ", " : "") + escapeHtml(file.path) + ":" + std::to_string(file.firstRejected[i]);
    }
    return text +
           (static_cast<std::size_t>(file.rejected) > file.firstRejected.size() ? ", &hellip;)"
                                                                                : ")") +
           "</span>";
}

// Only the path is escaped; kind, one and many go into the HTML as they are, so they must be free
// of markup characters. No files give no rows.
std::string filesTable(const char* kind, const char* one, const char* many,
                       const std::vector<FileStats>& files) {
    std::string html;
    for (const FileStats& file : files) {
        html += "<tr><td>" + std::string(kind) + "</td><td>" + escapeHtml(file.path) + "</td><td>" +
                thousands(file.lines) + "</td><td>" + counted(file.accepted, one, many) +
                "</td><td>" + thousands(file.outsideDates) + "</td><td class=\"rejected\">" +
                rejectedText(file) + "</td></tr>";
    }
    return html;
}

// Needs a tally with at least one rise, as first and last are dereferenced at the end without a
// test; spanText asks only when the tally is not empty.
std::string risesSpan(const RiseTally& tally) {
    std::optional<Moment> first, last;
    for (int channel = 0; channel < kTrackedChannelCount; ++channel) {
        const ChannelSummary summary = tally.summary(channel);
        if (!summary.first) continue;
        if (!first || secondsFrom1970(*summary.first) < secondsFrom1970(*first))
            first = summary.first;
        if (!last || secondsFrom1970(*summary.last) > secondsFrom1970(*last)) last = summary.last;
    }
    return "Rises from " + momentText(*first) + " to " + momentText(*last) + ". ";
}

// In the offset the readings were recorded with.
std::string readingTimeText(long long utcMilliseconds, int offset) {
    const long long milliseconds = utcMilliseconds + offset * 1000LL;
    // Division in C++ rounds towards zero, so times before 1970 need one taken off here and for
    // the day below. -1500 ms give second -2, then day -1 and second 86398 of it, which is
    // 23:59:58.
    const long long seconds = milliseconds / 1000 - (milliseconds % 1000 < 0 ? 1 : 0);
    const long long day = seconds / kSecondsPerDay - (seconds % kSecondsPerDay < 0 ? 1 : 0);
    return isoDayTime(static_cast<int>(day), static_cast<int>(seconds - day * kSecondsPerDay)) +
           offsetText(offset);
}

std::string timeStatement(const ReportInput& input) {
    std::string text = "Times of the log are local and without a zone, as the log writes them.";
    const std::vector<int>& offsets = input.readings.offsets;
    // Without an offset there are no readings to speak of, and front() below needs at least one.
    if (offsets.empty()) return text;
    text += " Readings are shown in the UTC offset they were recorded with, " +
            offsetText(offsets.front());
    if (offsets.size() == 1) return text + ".";
    text += " (they also carry";
    // The first offset is named already, so the list starts at the second and stops after three.
    // Six offsets show as the first, three more and the dots.
    for (std::size_t i = 1; i < offsets.size() && i < 4; ++i) text += " " + offsetText(offsets[i]);
    return text + (offsets.size() > 4 ? " ...)." : ").");
}

std::string spanText(const ReportInput& input) {
    std::string text;
    if (!input.tally.empty()) text += risesSpan(input.tally);
    const ReadingsSeries& series = input.readings.series;
    if (!series.empty()) {
        // A series that is not empty has to come with at least one offset, or front() has nothing
        // to return.
        const int offset = input.readings.offsets.front();
        text += "Readings from " + readingTimeText(series.firstUtcMilliseconds(), offset) + " to " +
                readingTimeText(series.lastUtcMilliseconds(), offset) + ". ";
    }
    // A bound equal to that of a default DayRange counts as not asked for and is left unsaid.
    if (input.days.from != DayRange{}.from) text += "Only from " + input.days.fromText() + ". ";
    if (input.days.to != DayRange{}.to) text += "Only up to " + input.days.toText() + ". ";
    return text;
}

}  // namespace

std::string noticesSection(const ReportInput& input) {
    std::string html = "<p id=\"time\">" + timeStatement(input) + "</p>";
    const std::vector<std::string> notices = pageNotices(input);
    // The statement of time is given on each page, the list only when it would have an entry.
    if (notices.empty()) return html;
    html += "<ul id=\"notices\">";
    for (const std::string& notice : notices) html += "<li>" + escapeHtml(notice) + "</li>";
    return html + "</ul>";
}

std::string sourcesSection(const ReportInput& input) {
    const int century = input.century;
    // The century's number is set right before the letters yy, so 20 reads as 20yy.
    return "<section><h2>What was read</h2><p>" + spanText(input) +
           "The log writes the year in two digits; a year yy is read as " +
           std::to_string(century) +
           "yy (--century changes it), and lines that step from December 99 to January 00 in the "
           "logs' "
           "order are consecutive years, a century on. Every line that is neither a log "
           "line nor a readings row is counted below.</p>"
           "<div class=\"wide\"><table id=\"files\"><tr><th>kind</th><th>file</th>"
           "<th>lines</th><th>read</th><th>outside the dates</th><th>not understood</th></tr>" +
           filesTable("log", "rise", "rises", input.logs) +
           filesTable("readings", "row", "rows", input.readings.files) + "</table></div></section>";
}

}  // namespace tessivane::report

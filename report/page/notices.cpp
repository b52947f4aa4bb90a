/*
 * Gathers the sentences that tell a reader what is missing from the page or doubtful in it. The
 * text helpers return an empty string when they have nothing to say, and pageNotices drops those,
 * so the order of its calls is the order of the notices. The sentences hold file paths as given,
 * so whoever puts them into HTML has to escape them.
 */
#include "report/page/notices.h"

#include "formats/civil_date.h"
#include "report/page/text.h"

namespace tessivane::report {
namespace {

constexpr std::size_t kOutlierDaysShown = 5;
constexpr int kPlausibleSpanDays = 10 * 365;

// The caller picks the counter by member pointer, so one loop serves both accepted and
// outsideDates.
long long sum(const std::vector<FileStats>& files, long long FileStats::*field) {
    long long total = 0;
    for (const FileStats& file : files) total += file.*field;
    return total;
}

// What of the inputs reached the page, or why nothing did.
std::string emptyText(const std::vector<FileStats>& files, const char* kind, const char* what) {
    const long long accepted = sum(files, &FileStats::accepted);
    // This test has to come first: with both sums at 0 the next one would hold too and blame the
    // days asked for.
    if (accepted == 0)
        return std::string("no line of the ") + kind + " is a " + what + ": nothing to show";
    // Takes outsideDates as a part of accepted: 40 accepted and 40 outside leave nothing to show,
    // 40 and 39 leave one.
    if (accepted == sum(files, &FileStats::outsideDates)) {
        return std::string("every ") + what + " of the " + kind + " is outside the days asked for";
    }
    return "";
}

// A file of which nothing was understood: named with the other kind's option
// by mistake, or no file of this command's at all.
void addUnknownFiles(const std::vector<FileStats>& files, const char* otherKind,
                     std::vector<std::string>& notices) {
    for (const FileStats& file : files) {
        if (!file.understoodNothing()) continue;
        notices.push_back(file.otherKind
                              ? file.path + " is " + otherKind
                              : file.path + " is neither a log, a readings file nor gzip of one");
    }
}

std::string outlierText(const RiseTally& tally) {
    const auto outliers = tally.outlierDays();
    if (outliers.empty()) return "";
    std::string text = "some rises lie far from all the others and are left out of the timeline (";
    // With seven outlying days the first five are named, and the dots added below stand for the
    // other two.
    for (std::size_t i = 0; i < outliers.size() && i < kOutlierDaysShown; ++i) {
        text += (i ? ", " : "") + isoDay(outliers[i].first) + ": " +
                counted(outliers[i].second, "rise", "rises");
    }
    return text + (outliers.size() > kOutlierDaysShown ? ", ...)" : ")") +
           "; a clock set wrong gives such lines";
}

}  // namespace

std::vector<std::string> pageNotices(const ReportInput& input) {
    std::vector<std::string> notices;
    const auto add = [&notices](const std::string& text) {
        if (!text.empty()) notices.push_back(text);
    };
    addUnknownFiles(input.logs, "a readings file: name it after --readings", notices);
    addUnknownFiles(input.readings.files, "an event log: name it without --readings", notices);
    add(emptyText(input.logs, "logs", "log line"));
    // Readings are optional, so naming no readings file is not worth a notice. The logs are
    // checked without such a condition.
    if (!input.readings.files.empty())
        add(emptyText(input.readings.files, "readings files", "readings row"));
    add(outlierText(input.tally));
    // Either sign is enough: an outlying day, or a first and last day more than 3650 days apart.
    // The days are asked for only of a tally that is not empty.
    if (!input.tally.empty() &&
        (!input.tally.outlierDays().empty() ||
         input.tally.lastDay() - input.tally.firstDay() > kPlausibleSpanDays)) {
        add("the log's years have two digits, read as " + std::to_string(input.century) +
            "yy from the first log line on (a step from December 99 to January 00 a century on): "
            "--century "
            "changes where they begin, and lines decades apart more likely come from a clock "
            "that was reset");
    }
    for (const std::string& path : input.repeated)
        add(path + " is the same file as one named before: read once");
    return notices;
}

}  // namespace tessivane::report

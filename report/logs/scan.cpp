#include "report/logs/scan.h"

#include <algorithm>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>

#include "formats/readings_row.h"
#include "report/files/line_reader.h"

namespace tessivane::report {
namespace {

constexpr std::size_t kLineBytes = kLogLineLength + 2;
constexpr int kMostThreads = 8;
// A thread's own tally goes into the shared one once it holds this many
// hours, so that threads over a log spread across decades do not each hold
// all of it.
constexpr std::size_t kHoursKeptPerThread = 4096;
// Rows of a log read in one go are written out in pieces of about this size.
constexpr std::size_t kCsvPieceBytes = 1 << 20;

struct Sinks {
    RiseTally& tally;
    CsvRows* rows;
};

// Takes the log entry: false if it is outside the days.
bool take(const LogEntry& entry, const DayRange& days, Sinks& sinks) {
    if (!days.holds(entry.day, entry.secondOfDay)) return false;
    sinks.tally.add(entry);
    if (sinks.rows) sinks.rows->add(entry);
    return true;
}

// Takes whole log lines with their CR LF straight from the reader's buffer,
// up to the first other line. The parser checks every one of a line's
// characters, so no line end hides in it. Most lines go this way, without
// the search for the line end.
void takeWholeLines(LineReader& reader, LogLineParser& parser, const DayRange& days, Sinks& sinks,
                    FileStats& stats) {
    const std::string_view buffered = reader.buffered();
    const char* begin = buffered.data();
    const char* end = begin + buffered.size();
    const char* next = begin;
    long long outside = 0;
    while (end - next >= static_cast<std::ptrdiff_t>(kLineBytes) && next[kLogLineLength] == '\r' &&
           next[kLogLineLength + 1] == '\n') {
        const std::optional<LogEntry> entry = parser.parse({next, kLogLineLength});
        if (!entry) break;
        if (!take(*entry, days, sinks)) ++outside;
        next += kLineBytes;
    }
    const long long lines = (next - begin) / static_cast<std::ptrdiff_t>(kLineBytes);
    reader.skipLines(next - begin, lines);
    stats.accepted += lines;
    stats.outsideDates += outside;
}

// Reads the reader's lines with parser; after each buffer's worth, hands the
// rows so far to spill, when given. first: the reader begins at the file's start.
template <typename Spill>
FileStats scanLines(LineReader& reader, LogLineParser& parser, bool first, const std::string& path,
                    const DayRange& days, Sinks sinks, Spill spill) {
    FileStats stats;
    stats.path = path;
    std::string_view line;
    for (;;) {
        takeWholeLines(reader, parser, days, sinks, stats);
        spill();
        if (!reader.next(line)) break;
        const std::optional<LogEntry> entry = parser.parse(line);
        if (!entry) {
            if (first && reader.lineNumber() == 1) stats.otherKind = isReadingsHeader(line);
            stats.reject(reader.lineNumber());
            continue;
        }
        ++stats.accepted;
        if (!take(*entry, days, sinks)) ++stats.outsideDates;
    }
    stats.lines = reader.lineNumber();
    return stats;
}

// Adds a later part's figures, its line numbers counted on from the earlier's.
void addPart(FileStats& total, const FileStats& part) {
    if (total.lines == 0) total.otherKind = part.otherKind;
    for (long long line : part.firstRejected) {
        if (total.firstRejected.size() < kRejectedLinesShown)
            total.firstRejected.push_back(total.lines + line);
    }
    total.lines += part.lines;
    total.accepted += part.accepted;
    total.outsideDates += part.outsideDates;
    total.rejected += part.rejected;
}

// In one go the years are read in file order, so that a step from December
// 99 to January 00 moves the century on.
FileStats scanInOneGo(const InputFile& file, YearTrack& years, const DayRange& days,
                      RiseTally& tally, CsvExport* csv) {
    CsvRows rows;
    LineReader reader(file.path);
    LogLineParser parser(years, true);
    const FileStats stats =
        scanLines(reader, parser, true, file.path, days, Sinks{tally, csv ? &rows : nullptr}, [&] {
            if (!csv || rows.text().size() < kCsvPieceBytes) return;
            csv->write(rows);
            rows.clear();
        });
    if (csv) csv->write(rows);
    years = parser.track();
    return stats;
}

// The month and two-digit year of the first and the last log line among the
// first and the last bytes of a plain file; false if either has none.
bool endDates(const InputFile& file, YearTrack& first, YearTrack& last) {
    constexpr long long kLookedAt = 4096;
    const auto find = [&file](long long begin, bool wantLast, YearTrack& found) {
        LineReader reader(file.path, begin, LLONG_MAX);
        std::string_view line;
        bool any = false;
        for (long long bytes = 0; bytes < 2 * kLookedAt && reader.next(line);
             bytes += static_cast<long long>(line.size()) + 2) {
            if (!LogLineParser().parse(line)) continue;
            found.lastMonth = (line[12] - '0') * 10 + (line[13] - '0');
            found.lastYear = (line[18] - '0') * 10 + (line[19] - '0');
            any = true;
            if (!wantLast) break;
        }
        return any;
    };
    return find(0, false, first) && find(std::max(0LL, file.facts.size - kLookedAt), true, last);
}

// Parts are taken in order by the threads; the CSV rows of each are written
// in order as soon as the parts before it are, with at most two parts more
// than there are threads formatted ahead.
class PartsScan {
public:
    PartsScan(const InputFile& file, int century, const DayRange& days, RiseTally& tally,
              CsvExport* csv, const LogScanShape& shape)
        : file_(file),
          century_(century),
          days_(days),
          tally_(tally),
          csv_(csv),
          parts_(std::max<long long>(1, file.facts.size / std::max<long long>(1, shape.partBytes))),
          threads_(static_cast<int>(std::clamp<long long>(parts_, 1, std::max(1, shape.threads)))),
          results_(parts_) {}

    FileStats run() {
        std::vector<std::thread> threads;
        for (int thread = 0; thread < threads_; ++thread) threads.emplace_back([this] { work(); });
        if (csv_) writeInOrder();
        for (std::thread& thread : threads) thread.join();
        if (error_) std::rethrow_exception(error_);
        FileStats total;
        total.path = file_.path;
        for (const Result& result : results_) addPart(total, result.stats);
        return total;
    }

private:
    struct Result {
        FileStats stats;
        CsvRows rows;
        bool done = false;
    };

    void work() {
        RiseTally own;
        std::unique_lock<std::mutex> lock(mutex_);
        for (;;) {
            changed_.wait(lock, [this] {
                return error_ || next_ >= parts_ || !csv_ || next_ < written_ + threads_ + 2;
            });
            if (error_ || next_ >= parts_) break;
            const long long part = next_++;
            lock.unlock();
            try {
                scanOne(part, own);
            } catch (...) {
                lock.lock();
                if (!error_) error_ = std::current_exception();
                changed_.notify_all();
                return;
            }
            lock.lock();
            results_[part].done = true;
            changed_.notify_all();
        }
        tally_.merge(own);
    }

    void scanOne(long long part, RiseTally& own) {
        // The last part reads to the end, should the file have grown since.
        const long long size = file_.facts.size;
        const long long begin = size * part / parts_;
        const long long limit = part + 1 == parts_ ? LLONG_MAX : size * (part + 1) / parts_;
        Result& result = results_[part];
        if (csv_) result.rows.reserve(static_cast<std::size_t>(std::min(limit, size) - begin));
        LineReader reader(file_.path, begin, limit);
        LogLineParser parser(century_);
        result.stats = scanLines(reader, parser, begin == 0, file_.path, days_,
                                 Sinks{own, csv_ ? &result.rows : nullptr}, [&] {
                                     if (own.hours() <= kHoursKeptPerThread) return;
                                     const std::lock_guard<std::mutex> lock(mutex_);
                                     tally_.merge(own);
                                     own = RiseTally();
                                 });
    }

    void writeInOrder() {
        for (long long part = 0; part < parts_; ++part) {
            std::unique_lock<std::mutex> lock(mutex_);
            changed_.wait(lock, [&] { return error_ || results_[part].done; });
            if (error_) return;
            lock.unlock();
            csv_->write(results_[part].rows);
            results_[part].rows.release();
            lock.lock();
            ++written_;
            changed_.notify_all();
        }
    }

    const InputFile& file_;
    const int century_;
    const DayRange days_;
    RiseTally& tally_;
    CsvExport* const csv_;
    const long long parts_;
    const int threads_;
    std::vector<Result> results_;
    std::mutex mutex_;
    std::condition_variable changed_;
    long long next_ = 0;
    long long written_ = 0;
    std::exception_ptr error_;
};

}  // namespace

LogScanShape defaultShape(bool csv) {
    const int cores = static_cast<int>(std::thread::hardware_concurrency());
    return {std::clamp(cores, 1, kMostThreads), csv ? 2 << 20 : 16 << 20};
}

FileStats scanLog(const InputFile& file, YearTrack& years, const DayRange& days, RiseTally& tally,
                  CsvExport* csv, const LogScanShape& shape) {
    if (!file.splittable()) return scanInOneGo(file, years, days, tally, csv);
    // Parts side by side cannot tell a step of the century (the parts before
    // are not read yet): a file that may hold one, its last year before its
    // first or its first line a January 00 after a December 99, is read in
    // one go.
    YearTrack first, last;
    if (!endDates(file, first, last)) return scanInOneGo(file, years, days, tally, csv);
    const bool stepsIn = years.lastMonth == 12 && years.lastYear == 99 && first.lastMonth == 1 &&
                         first.lastYear == 0;
    if (stepsIn || last.lastYear < first.lastYear)
        return scanInOneGo(file, years, days, tally, csv);
    const FileStats stats = PartsScan(file, years.century, days, tally, csv, shape).run();
    years = {years.century, last.lastMonth, last.lastYear};
    return stats;
}

}  // namespace tessivane::report

// Reads one event log into the tally, each byte once: a plain file in parts
// side by side, one thread each, anything else (a pipe, a FIFO, a gzip file)
// in one go.
#pragma once

#include "formats/log_line.h"
#include "report/files/day_range.h"
#include "report/files/file_stats.h"
#include "report/files/input_file.h"
#include "report/logs/csv_export.h"
#include "report/logs/rise_tally.h"

namespace tessivane::report {

struct LogScanShape {
    int threads = 1;
    long long partBytes = 16 << 20;  // a plain file is read in parts of about this size
};

// The shape for this machine: parts small enough that the CSV written in
// the log's order keeps every thread busy.
LogScanShape defaultShape(bool csv);

// Throws FileError if the file cannot be read. csv, when given, receives
// every log line inside the days, in the file's order. years: where the
// reading of two-digit years stands before the file (the logs named before
// it), and after it.
FileStats scanLog(const InputFile& file, YearTrack& years, const DayRange& days, RiseTally& tally,
                  CsvExport* csv = nullptr, const LogScanShape& shape = {});

}  // namespace tessivane::report

// The event log as a file appended to with whole lines (see AppendFile).
#pragma once

#include "acquisition/posix/append_file.h"
#include "acquisition/reader_environment.h"

namespace tessivane {

class LogFile : public EventLog {
public:
    explicit LogFile(AppendFile& file) : file_(file) {}
    bool append(const LogLine& line) override { return file_.append(line.bytes, kLogLineLength); }

private:
    AppendFile& file_;
};

}  // namespace tessivane

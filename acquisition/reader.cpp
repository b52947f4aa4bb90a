#include "acquisition/reader.h"

#include <algorithm>

#include "acquisition/channel_table.h"
#include "formats/channels.h"
#include "formats/record.h"

namespace tessivane {

namespace {

// Opens the line, trying again every kReopenIntervalMilliseconds while the
// device is away, while another instance of this program reads it, or while
// access to it is denied (a permission that may be granted, or another
// program that may let go). Each of the last two is told once, until the
// line opens or the reason changes. After the line was gone it waits before
// the first try too, so that a port that opens but fails at once is not
// spun on. Returns false once a stop was requested or the line can never
// open.
bool connect(const ReaderEnvironment& env, bool wasGone) {
    LineSource::Opened told = LineSource::Opened::Yes;
    for (bool wait = wasGone;; wait = true) {
        if (env.stop.requested() || (wait && env.stop.waitFor(kReopenIntervalMilliseconds)))
            return false;
        const LineSource::Opened opened = env.line.open();
        switch (opened) {
            case LineSource::Opened::Yes:
                return true;
            case LineSource::Opened::Never:
                return false;
            case LineSource::Opened::Held:
            case LineSource::Opened::Denied:
                if (opened != told)
                    env.sink.lineChanged(opened == LineSource::Opened::Held ? LineEvent::Held
                                                                            : LineEvent::Denied);
                told = opened;
                break;
            case LineSource::Opened::NotNow:
                break;
        }
    }
}

// A read that fails at once (a driver that fails reads until a line error
// is cleared) is tried again after this pause, twice as long after each
// further failure up to the reopen interval, so that a line whose reads
// keep failing does not take a whole processor.
constexpr int kFirstFailedReadPauseMilliseconds = 10;

// Reads exactly count bytes, reading on after each time-out, so that a pause
// on the line never cuts a record. Returns false when the line is gone or a
// stop was requested; once stopped the line is left alone.
bool readFully(const ReaderEnvironment& env, char* buffer, int count) {
    int pause = kFirstFailedReadPauseMilliseconds;
    for (int received = 0; received < count;) {
        if (env.stop.requested()) return false;
        const int n = env.line.read(buffer + received, count - received);
        if (n == LineSource::kGone) return false;
        if (n == LineSource::kFailed) {
            if (env.stop.waitFor(pause)) return false;
            pause = std::min(2 * pause, kReopenIntervalMilliseconds);
            continue;
        }
        pause = kFirstFailedReadPauseMilliseconds;
        received += n;
    }
    return true;
}

// Skips bytes one at a time up to a form feed, then reads the record behind
// it. Returns false when the line is gone or a stop was requested.
bool awaitRecord(const ReaderEnvironment& env, Record& record) {
    int stray = 0;
    for (char byte = 0;; ++stray) {
        if (!readFully(env, &byte, 1)) return false;
        if (byte == kRecordStart) break;
    }
    if (stray > 0) env.sink.strayBytes(stray);
    record.clear();
    return readFully(env, record.text, kRecordLength);
}

void logRise(const ReaderEnvironment& env, int channel, const LocalTime& time) {
    const FileResult written = env.log.append(composeLogLine(channel, time));
    if (written) return;
    env.logging.set(false);
    env.sink.logFailed(written);
}

// The switch is tested after the record is shown, so that logging the user
// switched on while it was being shown applies to it.
void handleRecord(const ReaderEnvironment& env, ChannelTable& table, const Record& record) {
    const int channel = parseChannel(record);
    const Value value = parseValue(record);
    const LocalTime time = env.clock.now();
    // Numbers outside the table are shown but never tracked or logged.
    const bool rise = isTrackedChannel(channel) && table.takeReading(channel, value.number);
    env.sink.take({record.text, channel, value, time, rise});
    if (rise && env.logging.isOn()) logRise(env, channel, time);
}

}  // namespace

int runReader(const ReaderEnvironment& env) {
    // One table for the whole run: readings before and after the device was
    // away are one series per channel.
    ChannelTable table;
    Record record;
    for (bool wasGone = false; connect(env, wasGone); wasGone = true) {
        env.sink.lineChanged(LineEvent::Opened);
        while (awaitRecord(env, record)) {
            if (env.stop.requested()) return kReaderStopped;
            handleRecord(env, table, record);
        }
        if (env.stop.requested()) break;
        env.sink.lineChanged(LineEvent::Gone);
    }
    env.stop.waitUntilRequested();
    return kReaderStopped;
}

}  // namespace tessivane

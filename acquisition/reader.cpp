#include "acquisition/reader.h"

#include "acquisition/channel_table.h"
#include "acquisition/record.h"

namespace tessivane {

namespace {

// Opens the line, trying again every kReopenIntervalMilliseconds while the
// device is away. After the line was gone it waits before the first try
// too, so that a port that opens but fails at once is not spun on. Returns
// false once a stop was requested or the line can never open.
bool connect(const ReaderEnvironment& env, bool wasGone) {
    for (bool wait = wasGone;; wait = true) {
        if (env.stop.requested() || (wait && env.stop.waitFor(kReopenIntervalMilliseconds)))
            return false;
        switch (env.line.open()) {
            case LineSource::Opened::Yes:
                return true;
            case LineSource::Opened::Never:
                return false;
            case LineSource::Opened::NotNow:
                break;
        }
    }
}

// Reads exactly count bytes, reading on after each time-out, so that a pause
// on the line never cuts a record. Returns false when the line is gone or a
// stop was requested; once stopped the line is left alone.
bool readFully(const ReaderEnvironment& env, char* buffer, int count) {
    for (int received = 0; received < count;) {
        if (env.stop.requested()) return false;
        const int n = env.line.read(buffer + received, count - received);
        if (n == LineSource::kGone) return false;
        received += n;
    }
    return true;
}

// Skips bytes one at a time up to a form feed, then reads the record behind
// it. Returns false when the line is gone or a stop was requested.
bool awaitRecord(const ReaderEnvironment& env, Record& record) {
    for (char byte = 0; byte != kRecordStart;) {
        if (!readFully(env, &byte, 1)) return false;
    }
    record.clear();
    return readFully(env, record.text, kRecordLength);
}

void logRise(const ReaderEnvironment& env, int channel, const ClockTexts& clock) {
    if (env.log.append(composeLogLine(channel, clock))) return;
    env.logging = 0;
    env.display.reportLogFailure();
}

void handleRecord(const ReaderEnvironment& env, ChannelTable& table, const Record& record) {
    const int channel = parseChannel(record);
    const Value value = parseValue(record);
    const bool hasBox =
        channel >= Display::kFirstChannelWithBox && channel <= Display::kLastChannelWithBox;
    env.display.showRecord(record.text, channel, hasBox ? value.text : nullptr);
    env.display.takeReading(channel, value);
    // Numbers outside the table are shown but never tracked or logged.
    if (!ChannelTable::hasEntry(channel)) return;
    if (!table.takeReading(channel, value.number)) return;
    // One clock reading for the log line and whoever else is told of the rise.
    const ClockTexts clock = env.clock.now();
    if (env.logging == 1) logRise(env, channel, clock);
    env.display.takeRise(channel, clock);
}

}  // namespace

int runReader(const ReaderEnvironment& env) {
    // One table for the whole run: readings before and after the device was
    // away are one series per channel.
    ChannelTable table;
    Record record;
    for (bool wasGone = false; connect(env, wasGone); wasGone = true) {
        env.display.lineOpened();
        while (awaitRecord(env, record)) {
            if (env.stop.requested()) return kReaderStopped;
            handleRecord(env, table, record);
        }
        if (!env.stop.requested()) env.display.lineGone();
    }
    env.stop.waitUntilRequested();
    return kReaderStopped;
}

}  // namespace tessivane

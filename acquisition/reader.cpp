#include "acquisition/reader.h"

#include "acquisition/channel_table.h"
#include "acquisition/record.h"

namespace tessivane {

namespace {

// Once a stop is requested the line is left alone.
int readLine(const ReaderPorts& ports, char* buffer, int count) {
    if (ports.stop.requested()) return LineSource::kFailed;
    return ports.line.read(buffer, count);
}

// Skips bytes one at a time up to a form feed, then reads the record behind
// it. Returns false when the line failed or a stop was requested.
bool awaitRecord(const ReaderPorts& ports, Record& record) {
    for (;;) {
        char byte;
        const int received = readLine(ports, &byte, 1);
        if (received == LineSource::kFailed) return false;
        if (received == 1 && byte == kRecordStart) break;
    }
    record.clear();
    return readLine(ports, record.text, kRecordLength) != LineSource::kFailed;
}

void logRise(const ReaderPorts& ports, int channel) {
    if (ports.log.append(composeLogLine(channel, ports.clock.now()))) return;
    ports.logging = 0;
    ports.display.reportLogFailure();
}

void handleRecord(const ReaderPorts& ports, ChannelTable& table, const Record& record) {
    const int channel = parseChannel(record);
    const Value value = parseValue(record);
    ports.display.showIncoming(record.text);
    if (channel >= Display::kFirstChannel && channel <= Display::kLastChannel)
        ports.display.showChannel(channel, value.text);
    // Numbers outside the table are shown but never tracked or logged.
    if (!ChannelTable::hasEntry(channel)) return;
    if (table.takeReading(channel, value.number) && ports.logging == 1) logRise(ports, channel);
}

}  // namespace

int runReader(const ReaderPorts& ports) {
    ports.logging = 0;
    ChannelTable table;
    Record record;
    while (awaitRecord(ports, record)) {
        if (ports.stop.requested()) return kReaderStopped;
        handleRecord(ports, table, record);
    }
    ports.stop.waitUntilRequested();
    return kReaderStopped;
}

}  // namespace tessivane

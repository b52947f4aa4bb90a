// Any byte stream through framing, parsing and the channel table: nothing
// may crash, read or write out of bounds, show more than a record holds,
// or log a line that is not a whole line of a tracked channel; and what is
// logged must be what the rise rule, stated here once more, says.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "acquisition/reader.h"
#include "formats/record.h"
#include "tests/fakes/fake_ports.h"

namespace {

void require(bool condition, const char* what) {
    if (condition) return;
    std::fprintf(stderr, "invariant broken: %s\n", what);
    std::abort();
}

class CheckingDisplay : public tessivane::ReadingSink {
public:
    explicit CheckingDisplay(tessivane::LoggingSwitch& logging) : logging_(logging) {}

    void take(const tessivane::LiveReading& reading) override {
        require(std::strlen(reading.recordText) <= tessivane::kRecordLength,
                "record text too long");
        require(std::strlen(reading.value.text) <= tessivane::kValueLength, "value text too long");
        require(!reading.rise || tessivane::isTrackedChannel(reading.channel),
                "rise of a channel outside the table");
        logging_.set(loggingFor(++shown) == 1);  // the user switching logging on and off
    }

    // Logging is on for the record shown as the nth, except every third.
    static bool loggingFor(int nth) { return nth % 3 != 0; }

    int shown = 0;

private:
    tessivane::LoggingSwitch& logging_;
};

class CheckingLog : public tessivane::EventLog {
public:
    tessivane::FileResult append(const tessivane::LogLine& line) override {
        const char* b = line.bytes;
        const int channel = (b[0] - '0') * 10 + (b[1] - '0');
        require(b[0] >= '0' && b[0] <= '3' && b[1] >= '0' && b[1] <= '9' && channel <= 30,
                "logged channel outside the table");
        require(b[20] == '\r' && b[21] == '\n', "line without CR LF");
        channels.push_back(channel);
        return {};
    }

    std::vector<int> channels;
};

// The records of the stream: a form feed, then the 16 bytes behind it.
std::vector<tessivane::Record> framedRecords(const std::string& bytes) {
    std::vector<tessivane::Record> records;
    std::size_t start = bytes.find(tessivane::kRecordStart);
    while (start != std::string::npos && start + tessivane::kRecordLength < bytes.size()) {
        tessivane::Record record;
        bytes.copy(record.text, tessivane::kRecordLength, start + 1);
        record.text[tessivane::kRecordLength] = '\0';
        records.push_back(record);
        start = bytes.find(tessivane::kRecordStart, start + 1 + tessivane::kRecordLength);
    }
    return records;
}

// The rule: each of channels 0 to 30 has its readings in order; a reading
// from the third on is logged when it is above the one before, while
// logging is on.
std::vector<int> expectedRises(const std::vector<tessivane::Record>& records) {
    std::vector<std::vector<float>> readings(31);
    std::vector<int> rises;
    for (std::size_t i = 0; i < records.size(); ++i) {
        const int channel = tessivane::parseChannel(records[i]);
        if (channel < 0 || channel > 30) continue;
        std::vector<float>& series = readings[channel];
        series.push_back(tessivane::parseValue(records[i]).number);
        const std::size_t n = series.size();
        if (n >= 3 && series[n - 1] > series[n - 2] &&
            CheckingDisplay::loggingFor(static_cast<int>(i) + 1))
            rises.push_back(channel);
    }
    return rises;
}

// glibc's strtod is correctly rounded; on texts without its extra forms
// (hex, infinity, nan) and with d exponents spelt e, it reads as atof does.
void checkValueAgainstStrtod(const tessivane::Record& record) {
    const tessivane::Value value = tessivane::parseValue(record);
    std::string text(value.text);
    if (text.find_first_of("xXiInNpP") != std::string::npos) return;
    for (char& c : text)
        if (c == 'd' || c == 'D') c = 'e';
    const double expected = std::strtod(text.c_str(), nullptr);
    if (std::fabs(expected) > 3.4028234663852886e38) {
        require(std::isinf(value.number) || std::fabs(value.number) == 3.4028234663852886e38f,
                "overflow not rounded to the largest float or infinity");
        return;
    }
    require(value.number == static_cast<float>(expected) &&
                std::signbit(value.number) == std::signbit(expected),
            "value differs from a correctly rounded atof");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    if (size >= tessivane::kRecordLength) {
        tessivane::Record record;
        std::memcpy(record.text, data, tessivane::kRecordLength);
        record.text[tessivane::kRecordLength] = '\0';
        checkValueAgainstStrtod(record);
    }
    tessivane::MemoryLine line(bytes, size % 17 + 1);
    tessivane::LoggingSwitch logging;
    CheckingDisplay display(logging);
    CheckingLog log;
    tessivane::FixedClock clock;
    tessivane::FlagStop stop;
    tessivane::runReader({line, display, log, clock, logging, stop});
    const std::vector<tessivane::Record> records = framedRecords(bytes);
    require(display.shown == static_cast<int>(records.size()), "records shown other than framed");
    require(log.channels == expectedRises(records), "logged other than the rise rule says");
    return 0;
}

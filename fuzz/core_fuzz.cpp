// Any byte stream through framing, parsing and the channel table: nothing
// may crash, read or write out of bounds, show more than a record holds,
// or log a line that is not a whole line of a tracked channel.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "acquisition/reader.h"
#include "acquisition/record.h"
#include "tests/fakes/fake_ports.h"

namespace {

void require(bool condition, const char* what) {
    if (condition) return;
    std::fprintf(stderr, "invariant broken: %s\n", what);
    std::abort();
}

class CheckingDisplay : public tessivane::Display {
public:
    explicit CheckingDisplay(std::atomic<int>& logging) : logging_(logging) {}

    void showIncoming(const char* text) override {
        require(std::strlen(text) <= tessivane::kRecordLength, "record text too long");
        logging_ = ++shown_ % 3 != 0;  // the user switching logging on and off
    }
    void showChannel(int channel, const char* text) override {
        require(channel >= 1 && channel <= 30, "channel box out of range");
        require(std::strlen(text) <= tessivane::kValueLength, "value text too long");
    }
    void reportLogFailure() override {}

private:
    std::atomic<int>& logging_;
    int shown_ = 0;
};

class CheckingLog : public tessivane::EventLog {
public:
    bool append(const tessivane::LogLine& line) override {
        const char* b = line.bytes;
        const int channel = (b[0] - '0') * 10 + (b[1] - '0');
        require(b[0] >= '0' && b[0] <= '3' && b[1] >= '0' && b[1] <= '9' && channel <= 30,
                "logged channel outside the table");
        require(b[20] == '\r' && b[21] == '\n', "line without CR LF");
        return true;
    }
};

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
    std::atomic<int> logging{0};
    CheckingDisplay display(logging);
    CheckingLog log;
    tessivane::FixedClock clock;
    tessivane::FlagStop stop;
    tessivane::runReader({line, display, log, clock, logging, stop});
    return 0;
}

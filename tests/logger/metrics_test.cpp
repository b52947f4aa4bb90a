/*
 * Checks the way from device readings to the text a metrics scraper receives. In the fixture,
 * records and line events pass through FiguresSink, which counts them in DeviceFigures and hands
 * them on; DeviceMetrics then turns the figures, the logging switch and the files into metric
 * families. Other tests take the steps around it one at a time: wall time to Unix milliseconds,
 * families to either text format, percentages to ratios, request headers to a format and encoding,
 * and the listening address.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <tuple>
#include <vector>

#include "formats/utilization_metric.h"
#include "logger/metrics/device_metrics.h"
#include "logger/metrics/figure_taps.h"
#include "logger/metrics/metrics_address.h"
#include "logger/metrics/exposition.h"
#include "logger/metrics/negotiation.h"
#include "tests/fakes/fake_ports.h"
#include "tests/support/temp_folder.h"
#include "tessivane_version.h"

namespace tessivane {
namespace {

using prometheus::MetricFamily;

// 2023-11-14 23:13:20 in Paris: 1,700,000,000 s after 1970 UTC.
constexpr LocalTime kTime{2023, 11, 14, 23, 13, 20, 0, 60};
// The same instant as kTime in milliseconds: 23:13:20 less its offset of 60 minutes is 22:13:20
// UTC.
const std::int64_t kNow = 1'700'000'000'000;
// The monotonic clock when a record comes, which has nothing to do with the
// wall clock's time.
constexpr std::int64_t kSteady = 86'400'000;

// snprintf cuts the text to the size of v.text and ends it with a NUL. The number is given
// separately, so a test can pair a text with whatever number it needs.
Value value(const char* text, float number) {
    Value v{};
    std::snprintf(v.text, sizeof v.text, "%s", text);
    v.number = number;
    return v;
}

// "name{label=value,...} number" for every sample, the device label left out.
std::vector<std::string> samples(const std::vector<MetricFamily>& families,
                                 const std::string& name) {
    // Stays empty both when the family is missing and when it has no samples, so an empty result
    // does not tell the two apart.
    std::vector<std::string> found;
    for (const MetricFamily& family : families) {
        if (family.name != name) continue;
        for (const prometheus::ClientMetric& metric : family.metric) {
            std::string text = name;
            for (const auto& label : metric.label)
                if (label.name != "device") text += " " + label.name + "=" + label.value;
            // A ClientMetric has room for a counter and a gauge alike, and the family's type says
            // which one was filled in.
            const double number = family.type == prometheus::MetricType::Counter
                                      ? metric.counter.value
                                      : metric.gauge.value;
            char shown[32];
            // %g keeps six significant digits, so the timestamp 1,700,000,000 shows as 1.7e+09.
            std::snprintf(shown, sizeof shown, " %g", number);
            found.push_back(text + shown);
        }
    }
    return found;
}

class DeviceMetricsTest : public ::testing::Test {
protected:
    // With the switch on, the log counts as in use, so its usability is among the samples.
    void SetUp() override { logging.set(true); }
    std::vector<MetricFamily> scrape(std::int64_t at = kSteady) {
        // A new DeviceMetrics is made for each scrape, so whatever lasts from one scrape to the
        // next must live in figures, logging or the files.
        return DeviceMetrics(figures, logging, "ttyLab1", log, readings).collectAt(at);
    }
    // A reading as the reader hands it over.
    void read(int channel, const char* text, float number) {
        // Goes through the tap, so the reading is both counted and handed to next. Tests that need
        // their own monotonic time call figures.takeReading() directly, and next does not see
        // those readings.
        tap.take(readingOf(channel, text, number, kTime));
    }

    DeviceFigures figures;
    LoggingSwitch logging;
    const TempFolder folder;
    AppendFile log{folder.file("Tessivane.log")};
    // Null means that no readings file is in use; a test may point it at one before it scrapes.
    const AppendFile* readings = nullptr;
    RecordingSink next;
    // Declared last because it refers to next and figures. Its clock stands still at kSteady, the
    // default time of scrape(), so readings taken through it are of age zero.
    FiguresSink tap{next, figures, [] { return kSteady; }};
};

TEST_F(DeviceMetricsTest, ValuesAreShownOnlyWhileTheLineIsOpenAndOnlyFromThisOpening) {
    EXPECT_EQ(samples(scrape(), "tessivane_device_up"),
              (std::vector<std::string>{"tessivane_device_up 0"}));
    tap.lineChanged(LineEvent::Opened);
    // Values come as percentages and are served as ratios: 42.00 becomes 0.42.
    figures.takeReading(3, value("  42.00", 42.0f), kTime, kSteady);
    figures.takeReading(7, value("   5.50", 5.5f), kTime, kSteady);
    EXPECT_EQ(samples(scrape(), "tessivane_channel_utilization_ratio"),
              (std::vector<std::string>{"tessivane_channel_utilization_ratio channel=3 0.42",
                                        "tessivane_channel_utilization_ratio channel=7 0.055"}));
    EXPECT_EQ(samples(scrape(), "tessivane_device_up"),
              (std::vector<std::string>{"tessivane_device_up 1"}));
    // Closing the line hides the values at once, however fresh they are.
    tap.lineChanged(LineEvent::Gone);
    EXPECT_TRUE(samples(scrape(), "tessivane_channel_utilization_ratio").empty());
    EXPECT_EQ(samples(scrape(), "tessivane_device_up"),
              (std::vector<std::string>{"tessivane_device_up 0"}));
    // Back: nothing shown until the channel is read again.
    tap.lineChanged(LineEvent::Opened);
    // The old 42.00 and 5.50 must not come back with the line, or a scrape would show them as
    // current.
    EXPECT_TRUE(samples(scrape(), "tessivane_channel_utilization_ratio").empty());
    figures.takeReading(7, value("   6.00", 6.0f), kTime, kSteady);
    EXPECT_EQ(samples(scrape(), "tessivane_channel_utilization_ratio"),
              (std::vector<std::string>{"tessivane_channel_utilization_ratio channel=7 0.06"}));
    // Two openings make one reconnect: the first opening does not count.
    EXPECT_EQ(samples(scrape(), "tessivane_device_reconnects_total"),
              (std::vector<std::string>{"tessivane_device_reconnects_total 1"}));
    EXPECT_EQ(next.notes, (std::vector<std::string>{"opened", "gone", "opened"}));
}

TEST_F(DeviceMetricsTest, AnOpenLineWithoutRecentRecordsIsNotUpAndHasNoValuesTillTheNextRecord) {
    using Lines = std::vector<std::string>;
    tap.lineChanged(LineEvent::Opened);
    figures.takeReading(1, value("   1.00", 1.0f), kTime, kSteady);
    figures.takeReading(2, value("   2.00", 2.0f), kTime, kSteady);
    // The limit itself still counts as up; one millisecond more, and both values go with it. The
    // line stays open in either case, which tessivane_device_open shows.
    for (const auto& [after, up, values] : {std::tuple{kUpWithinMilliseconds, "1", 2u},
                                            std::tuple{kUpWithinMilliseconds + 1, "0", 0u}}) {
        const auto families = scrape(kSteady + after);
        EXPECT_EQ(samples(families, "tessivane_device_up"),
                  (Lines{std::string("tessivane_device_up ") + up}));
        EXPECT_EQ(samples(families, "tessivane_device_open"), (Lines{"tessivane_device_open 1"}));
        EXPECT_EQ(samples(families, "tessivane_channel_utilization_ratio").size(), values);
    }
    EXPECT_EQ(samples(scrape(), "tessivane_last_record_timestamp_seconds"),
              (Lines{"tessivane_last_record_timestamp_seconds 1.7e+09"}));
    // Records again: only what was read since, as after a reconnect.
    const std::int64_t back = kSteady + 60'000;
    // Channel 1 was last read before the silence, so it stays hidden although the device is up
    // again. The line was never closed, so no reconnect is counted.
    figures.takeReading(2, value("   3.00", 3.0f), kTime, back);
    EXPECT_EQ(samples(scrape(back), "tessivane_channel_utilization_ratio"),
              (Lines{"tessivane_channel_utilization_ratio channel=2 0.03"}));
    EXPECT_EQ(samples(scrape(back), "tessivane_device_reconnects_total"),
              (Lines{"tessivane_device_reconnects_total 0"}));
    // Up follows the monotonic clock alone: the records' wall time (hours
    // ahead of the scrape's, as when the clock is set back) does not count.
    const LocalTime ahead{2023, 11, 15, 23, 13, 20, 0, 60};
    // The wall time is a day later than kTime, yet one millisecond past the limit on the monotonic
    // clock is enough for the device not to be up.
    figures.takeReading(2, value("   4.00", 4.0f), ahead, back + 1000);
    EXPECT_EQ(samples(scrape(back + 1000 + kUpWithinMilliseconds + 1), "tessivane_device_up"),
              (Lines{"tessivane_device_up 0"}));
}

TEST_F(DeviceMetricsTest, RecordsAreCountedWithWhatMadeThemUnusable) {
    tap.lineChanged(LineEvent::Opened);
    // Of these four records one is good. Channels 31 and -1 make 2 under reason channel, and "abc"
    // makes 1 under reason value; the total counts good and unusable ones alike.
    read(3, "  42.00", 42.0f);
    read(31, "   1.00", 1.0f);  // no entry in the table
    read(-1, "   1.00", 1.0f);  // no channel number at all
    read(4, "  abc  ", 0.0f);   // no number
    // The bytes are added up, not the calls: 3 and 2 make 5.
    tap.strayBytes(3);
    tap.strayBytes(2);
    const auto families = scrape();
    EXPECT_EQ(samples(families, "tessivane_records_total"),
              (std::vector<std::string>{"tessivane_records_total 4"}));
    EXPECT_EQ(samples(families, "tessivane_unusable_records_total"),
              (std::vector<std::string>{"tessivane_unusable_records_total reason=channel 2",
                                        "tessivane_unusable_records_total reason=value 1"}));
    EXPECT_EQ(samples(families, "tessivane_stray_bytes_total"),
              (std::vector<std::string>{"tessivane_stray_bytes_total 5"}));
    EXPECT_EQ(samples(families, "tessivane_channel_utilization_ratio"),
              (std::vector<std::string>{"tessivane_channel_utilization_ratio channel=3 0.42"}));
    EXPECT_EQ(next.readings.size(), 4u) << "handed on";
}

TEST_F(DeviceMetricsTest, RisesOfEveryChannelAreThereFromTheStartAndLogLinesCounted) {
    // The last argument marks the reading as a rise, which next notes as "rise 5".
    tap.take(readingOf(5, "   2.00", 2, kTime, true));
    tap.take(readingOf(5, "   3.00", 3, kTime, true));
    // Hides the fixture's log of the same name within this test; scrape() still uses the
    // fixture's.
    MemoryLog log;
    FiguresLog countedLog(log, figures);
    const LogLine line = composeLogLine(5, kTime);
    countedLog.append(line);
    log.failing = true;
    // The line refused here adds to the write failures of file=log and not to the log lines, so
    // both counters end at 1.
    countedLog.append(line);
    const auto families = scrape();
    const auto rises = samples(families, "tessivane_channel_rises_total");
    // Channels 0 to 30 are present even with no rise, so a scraper sees a counter start at 0
    // instead of appearing with its first rise already in it.
    ASSERT_EQ(rises.size(), 31u);
    EXPECT_EQ(rises[0], "tessivane_channel_rises_total channel=0 0");
    EXPECT_EQ(rises[5], "tessivane_channel_rises_total channel=5 2");
    EXPECT_EQ(samples(families, "tessivane_log_lines_total"),
              (std::vector<std::string>{"tessivane_log_lines_total 1"}));
    EXPECT_EQ(samples(families, "tessivane_file_write_failures_total"),
              (std::vector<std::string>{"tessivane_file_write_failures_total file=log 1",
                                        "tessivane_file_write_failures_total file=readings 0"}));
    EXPECT_EQ(next.notes, (std::vector<std::string>{"rise 5", "rise 5"}));
}

TEST_F(DeviceMetricsTest, FilesAreToldWhileInUseAndLoggingFollowsTheSwitch) {
    AppendFile full("/dev/full");
    // Opening succeeds and no write has failed yet, so the first scrape below still tells this
    // file as usable.
    ASSERT_TRUE(full.open());
    ASSERT_TRUE(log.open());
    readings = &full;
    using Lines = std::vector<std::string>;
    EXPECT_EQ(samples(scrape(), "tessivane_file_usable"),
              (Lines{"tessivane_file_usable file=log 1", "tessivane_file_usable file=readings 1"}));
    // The refused write turns the readings file to 0 in the next scrape.
    full.append("x\n", 2);
    logging.set(false);  // by the user: the log is not in use
    auto families = scrape();
    // The log has no sample at all here: it is healthy and switched off, and a 0 would look like a
    // fault.
    EXPECT_EQ(samples(families, "tessivane_file_usable"),
              (Lines{"tessivane_file_usable file=readings 0"}));
    EXPECT_EQ(samples(families, "tessivane_logging_enabled"),
              (Lines{"tessivane_logging_enabled 0"}));
    // A log that failed is told, though the failure switched logging off.
    AppendFile fullLog("/dev/full");
    ASSERT_TRUE(fullLog.open());
    fullLog.append("x\n", 2);
    // Logging is still off from above, but this log has a failed write behind it and so is told as
    // 0. With a null readings file there is no sample for readings.
    families = DeviceMetrics(figures, logging, "ttyLab1", fullLog, nullptr).collectAt(kSteady);
    EXPECT_EQ(samples(families, "tessivane_file_usable"),
              (Lines{"tessivane_file_usable file=log 0"}));
    EXPECT_EQ(samples(families, "tessivane_build_info"),
              (std::vector<std::string>{"tessivane_build_info version=" TESSIVANE_VERSION " 1"}));
}

TEST(UnixMillisecondsTest, CountsFromNineteenSeventyUtcAcrossLeapYearsAndOffsets) {
    // The last two fields are milliseconds and the offset from UTC in minutes. 01:00 at +60 is
    // midnight UTC, so with 5 ms the result is 5; 19:00 at -300 on 31 December is midnight UTC of
    // the new year. 2000 has a 29 February and 2100 has none, and a time before 1970 is negative.
    const struct {
        LocalTime time;
        std::int64_t milliseconds;
    } cases[] = {
        {{1970, 1, 1, 0, 0, 0, 0, 0}, 0},
        {{1970, 1, 1, 1, 0, 0, 5, 60}, 5},
        {{1969, 12, 31, 23, 59, 59, 999, 0}, -1},
        {{2000, 2, 29, 12, 0, 0, 0, 0}, 951'825'600'000},
        {{2000, 3, 1, 0, 0, 0, 0, 0}, 951'868'800'000},
        {{2024, 12, 31, 19, 0, 0, 0, -300}, 1'735'689'600'000},
        {{2100, 3, 1, 0, 0, 0, 0, 0}, 4'107'542'400'000},
    };
    for (const auto& c : cases)
        EXPECT_EQ(unixMilliseconds(c.time), c.milliseconds) << c.time.year << "-" << c.time.month;
    EXPECT_EQ(unixMilliseconds(kTime), kNow);
}

TEST(ExpositionTest, BothFormatsEscapeTheirWayAndCountersLoseTheirTotalInOpenMetricsFamilies) {
    MetricFamily counter{
        "x_rises_total", "rises \"up\"\nand \\ more", prometheus::MetricType::Counter, {}};
    // The first sample has labels that need escaping; the second has none and must be written
    // without braces.
    counter.metric.resize(2);
    counter.metric[0].label = {{"device", "a\"b\\c"}, {"channel", "3"}};
    counter.metric[0].counter.value = 12;
    counter.metric[1].counter.value = 0.5;
    MetricFamily gauge{"x_ratio", "ratio", prometheus::MetricType::Gauge, {}};
    gauge.metric.resize(4);
    gauge.metric[0].gauge.value = 0.42;
    gauge.metric[1].gauge.value = 2.14e8;
    // Dividing by zero gives minus infinity here and NaN below, which both formats spell -Inf and
    // NaN, unlike printf.
    gauge.metric[2].gauge.value = -1.0 / 0.0;
    gauge.metric[3].gauge.value = 0.0 / 0.0;
    // A family without samples still gets its TYPE and HELP lines.
    MetricFamily empty{"x_file_usable", "usable", prometheus::MetricType::Gauge, {}};
    // Here TYPE comes before HELP, the family's name drops _total while its samples keep it,
    // quotes in the help text are escaped, and the text must end with # EOF.
    EXPECT_EQ(expositionText({counter, gauge, empty}, Exposition::OpenMetrics),
              "# TYPE x_rises counter\n"
              "# HELP x_rises rises \\\"up\\\"\\nand \\\\ more\n"
              "x_rises_total{device=\"a\\\"b\\\\c\",channel=\"3\"} 12\n"
              "x_rises_total 0.5\n"
              "# TYPE x_ratio gauge\n"
              "# HELP x_ratio ratio\n"
              "x_ratio 0.42\n"
              "x_ratio 2.14e+08\n"
              "x_ratio -Inf\n"
              "x_ratio NaN\n"
              "# TYPE x_file_usable gauge\n"
              "# HELP x_file_usable usable\n"
              "# EOF\n");
    // Here HELP comes first, the family keeps _total, quotes in the help text stay as they are,
    // and there is no end mark. Label values are escaped as in the other format.
    EXPECT_EQ(expositionText({counter, gauge, empty}, Exposition::Text),
              "# HELP x_rises_total rises \"up\"\\nand \\\\ more\n"
              "# TYPE x_rises_total counter\n"
              "x_rises_total{device=\"a\\\"b\\\\c\",channel=\"3\"} 12\n"
              "x_rises_total 0.5\n"
              "# HELP x_ratio ratio\n"
              "# TYPE x_ratio gauge\n"
              "x_ratio 0.42\n"
              "x_ratio 2.14e+08\n"
              "x_ratio -Inf\n"
              "x_ratio NaN\n"
              "# HELP x_file_usable usable\n"
              "# TYPE x_file_usable gauge\n");
}

// The float is kept as its bits, so it does not depend on how a compiler would round a decimal
// constant.
struct TableEntry {
    const char* field;
    std::uint32_t floatBits;
};

// The included text supplies the initializers, so it must consist of entries in the form of
// TableEntry.
const TableEntry kNumberTable[] = {
#include "tests/formats/number_table.txt"
};

// Significant digits of a number's text: "-0.08629e+07" has 4.
int significantDigits(const std::string& text) {
    const std::string mantissa = text.substr(0, text.find_first_of("eE"));
    const std::size_t first = mantissa.find_first_of("123456789");
    // Zero has no significant digit, so any text of zero counts as 0.
    if (first == std::string::npos) return 0;
    const std::size_t last = mantissa.find_last_of("123456789");
    // The point is taken off only when it lies between the first and last nonzero digit. "12.5"
    // spans four characters and counts 3; in "0.05" the point comes before the 5, and the count is
    // 1. Without a point find() gives npos, which is not below last.
    const int points = mantissa.find('.') > first && mantissa.find('.') < last ? 1 : 0;
    return static_cast<int>(last - first + 1) - points;
}

// The served ratio of every value of the number rules' table, in both
// formats: it reads back as the double nearest to the float's shortest
// decimal over 100, in no more digits than that decimal has.
TEST(UtilizationRatioTest, EveryValueOfTheNumberTableIsServedAsTheDecimalTheDeviceMeant) {
    int wrong = 0, finite = 0;
    for (const TableEntry& entry : kNumberTable) {
        float number;
        std::memcpy(&number, &entry.floatBits, sizeof number);
        if (!std::isfinite(number)) continue;
        ++finite;
        char decimal[32];
        // Tries ever more digits until the text reads back as the same float. Nine are enough for
        // any float, so the loop leaves a matching decimal; 86.29f stops at four with "8.629e+01".
        for (int digits = 1; digits <= 9; ++digits) {
            std::snprintf(decimal, sizeof decimal, "%.*e", digits - 1, number);
            if (std::strtof(decimal, nullptr) == number) break;
        }
        // Two places further on, by the exponent: no arithmetic in binary.
        char* exponent = std::strchr(decimal, 'e');
        // Overwrites the exponent in place, so "8.629e+01" becomes "8.629e-1". At most 11
        // characters stand before the e, so 12 more stay within the 32.
        std::snprintf(exponent, 12, "e%d", std::atoi(exponent + 1) - 2);
        const double meant = std::strtod(decimal, nullptr);
        EXPECT_EQ(utilizationRatio(number), meant) << entry.field;
        MetricFamily family{"x", "x", prometheus::MetricType::Gauge, {}};
        family.metric.resize(1);
        family.metric[0].gauge.value = utilizationRatio(number);
        for (const Exposition format : {Exposition::Text, Exposition::OpenMetrics}) {
            const std::string text = expositionText({family}, format);
            // The header lines start with #, so the first "\nx " is the sample itself, and adding
            // 3 moves on to its number.
            const std::size_t start = text.find("\nx ") + 3;
            const std::string served = text.substr(start, text.find('\n', start) - start);
            // Reading back is not enough: a text with 17 digits can give the same double, so the
            // number of digits is compared too.
            if (std::strtod(served.c_str(), nullptr) == meant &&
                significantDigits(served) <= significantDigits(decimal))
                continue;
            // Only the first ten are reported one by one; the rest are still counted for the check
            // at the end.
            if (++wrong <= 10)
                ADD_FAILURE() << '"' << entry.field << "\" is served as " << served << ", not "
                              << decimal;
        }
    }
    EXPECT_EQ(wrong, 0) << "of " << finite << " finite values";
    EXPECT_EQ(utilizationRatio(86.29f), 0.8629);
    // This comparison holds for a zero of either sign.
    EXPECT_EQ(utilizationRatio(-0.0f), 0.0);
    EXPECT_TRUE(std::isinf(utilizationRatio(HUGE_VALF)));
}

TEST(NegotiationTest, QualityValuesChooseTheFormatAndTheEncoding) {
    const struct {
        const char* accept;
        Exposition format;
    } formats[] = {
        {nullptr, Exposition::Text},
        {"", Exposition::Text},
        {"*/*", Exposition::Text},
        {"text/plain", Exposition::Text},
        {"application/openmetrics-text", Exposition::OpenMetrics},
        {"Application/OpenMetrics-Text; Version=1.0.0", Exposition::OpenMetrics},
        // What Prometheus 2.42 sends.
        {"application/openmetrics-text;version=1.0.0,application/openmetrics-text;version=0.0.1;"
         "q=0.75,text/plain;version=0.0.4;q=0.5,*/*;q=0.1",
         Exposition::OpenMetrics},
        {"text/plain;q=1, application/openmetrics-text;q=0", Exposition::Text},
        {"text/plain;q=0.4, application/openmetrics-text;q=0.5", Exposition::OpenMetrics},
        {"text/plain;q=0.5, application/*;q=0.6", Exposition::OpenMetrics},
        {"application/*;q=0.9, application/openmetrics-text;q=0.1, text/plain;q=0.2",
         Exposition::Text},
        {"text/plain;q=0, */*", Exposition::OpenMetrics},
        {"application/openmetrics-text;version=0.0.1", Exposition::Text},
        {"application/openmetrics-text;q=0, text/plain;q=0", Exposition::Text},
        {"text/html, application/openmetrics-text ; q = 0.3 ,", Exposition::OpenMetrics},
        {"application/openmetrics-text;q=\"0.5\";version=\"1.0.0\"", Exposition::OpenMetrics},
    };
    for (const auto& c : formats)
        EXPECT_EQ(chosenExposition(c.accept), c.format) << (c.accept ? c.accept : "(none)");
    // Without the header the answer is not compressed. A star stands for gzip only where gzip is
    // not named, so "gzip;q=0, *" still refuses it, and x-gzip counts as gzip.
    const struct {
        const char* acceptEncoding;
        bool gzip;
    } encodings[] = {
        {nullptr, false},
        {"", false},
        {"gzip", true},
        {"GZIP", true},
        {"deflate, gzip;q=0.5", true},
        {"gzip;q=0", false},
        {"identity", false},
        {"*", true},
        {"*;q=0", false},
        {"gzip;q=0, *", false},
        {"x-gzip", true},
        {"br;q=1.0, gzip;q=0.8, *;q=0.1", true},
    };
    for (const auto& c : encodings)
        EXPECT_EQ(acceptsGzip(c.acceptEncoding), c.gzip)
            << (c.acceptEncoding ? c.acceptEncoding : "(none)");
}

TEST(MetricsAddressTest, TakesNumericIPv4AndBracketedIPv6WithAPort) {
    // The port must be plain digits from 1 to 65535, with no sign and nothing after it. IPv6 needs
    // its brackets, since its own colons would hide where the port begins, and a name such as
    // localhost is refused.
    const struct {
        const char* address;
        bool good;
    } cases[] = {
        {"127.0.0.1:9464", true},  {"0.0.0.0:1", true},        {"[::1]:9464", true},
        {"[fe80::1]:65535", true}, {"127.0.0.1", false},       {"127.0.0.1:", false},
        {"127.0.0.1:0", false},    {"127.0.0.1:65536", false}, {"127.0.0.1:99999999", false},
        {"127.0.0.1:94a", false},  {"localhost:9464", false},  {"::1:9464", false},
        {"[::1]", false},          {"[]:9464", false},         {":9464", false},
        {"9464", false},           {"127.0.0.1:+9464", false}, {"127.0.0.1:9464s", false},
    };
    // An empty text means the address is good; otherwise the text tells the problem.
    for (const auto& c : cases)
        EXPECT_EQ(metricsAddressProblem(c.address).empty(), c.good) << c.address;
}

}  // namespace
}  // namespace tessivane

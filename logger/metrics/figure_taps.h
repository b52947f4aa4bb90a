// Between the reader and the rest of tessivane-log: stores what passes in
// the device's figures, then hands it on unchanged.
#pragma once

#include "acquisition/reader_environment.h"
#include "logger/metrics/device_figures.h"

namespace tessivane {

class FiguresSink : public ReadingSink {
public:
    // steadyNow: the monotonic clock, in milliseconds.
    FiguresSink(ReadingSink& next, DeviceFigures& figures,
                std::int64_t (*steadyNow)() = steadyMilliseconds)
        : next_(next), figures_(figures), steadyNow_(steadyNow) {}

    void take(const LiveReading& reading) override {
        figures_.takeReading(reading.channel, reading.value, reading.time, steadyNow_());
        if (reading.rise) figures_.takeRise(reading.channel);
        next_.take(reading);
    }
    void lineChanged(LineEvent event) override {
        if (event == LineEvent::Opened) figures_.lineOpened();
        if (event == LineEvent::Gone) figures_.lineGone();
        next_.lineChanged(event);
    }
    void strayBytes(int count) override {
        figures_.skipBytes(count);
        next_.strayBytes(count);
    }
    void logFailed(const FileResult& failure) override { next_.logFailed(failure); }

private:
    ReadingSink& next_;
    DeviceFigures& figures_;
    std::int64_t (*const steadyNow_)();
};

class FiguresLog : public EventLog {
public:
    FiguresLog(EventLog& next, DeviceFigures& figures) : next_(next), figures_(figures) {}

    FileResult append(const LogLine& line) override;

private:
    EventLog& next_;
    DeviceFigures& figures_;
};

}  // namespace tessivane

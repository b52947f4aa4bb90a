// Between the reader and the rest of tessivane-log: stores what passes in
// the device's figures, then hands it on unchanged.
#pragma once

#include "acquisition/reader_environment.h"
#include "logger/metrics/device_figures.h"

namespace tessivane {

class FiguresDisplay : public Display {
public:
    FiguresDisplay(Display& next, DeviceFigures& figures) : next_(next), figures_(figures) {}

    void showRecord(const char* recordText, int channel, const char* valueText) override {
        next_.showRecord(recordText, channel, valueText);
    }
    void reportLogFailure(const FileResult& failure) override { next_.reportLogFailure(failure); }
    void takeReading(int channel, const Value& value, const LocalTime& time) override {
        figures_.takeReading(channel, value, time);
        next_.takeReading(channel, value, time);
    }
    void takeRise(int channel, const LocalTime& time) override {
        figures_.takeRise(channel);
        next_.takeRise(channel, time);
    }
    void skipBytes(int count) override {
        figures_.skipBytes(count);
        next_.skipBytes(count);
    }
    void lineOpened() override {
        figures_.lineOpened();
        next_.lineOpened();
    }
    void lineGone() override {
        figures_.lineGone();
        next_.lineGone();
    }

private:
    Display& next_;
    DeviceFigures& figures_;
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

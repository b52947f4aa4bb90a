/*
 * Collects what the reader delivers under one mutex and hands the drawing side a whole copy, so
 * that no half-written text is drawn.
 */
#include "logger/screen_model.h"

#include <cstring>

namespace tessivane {

namespace {

template <size_t N>
void copyText(char (&to)[N], const char* from) {
    // strncpy writes no terminating zero when the text fills all N - 1 places; the next line adds
    // it.
    std::strncpy(to, from, N - 1);
    to[N - 1] = '\0';
}

}  // namespace

void ScreenModel::take(const LiveReading& reading) {
    const std::lock_guard<std::mutex> lock(mutex_);
    copyText(contents_.incoming, reading.recordText);
    // A record of any other channel still appears as the incoming text.
    if (isShownChannel(reading.channel))
        copyText(contents_.channels[reading.channel], reading.value.text);
    changed_ = true;
}

void ScreenModel::portState(const std::string&, const std::string& state, bool) {
    const std::lock_guard<std::mutex> lock(mutex_);
    contents_.portState = state;
    changed_ = true;
}

void ScreenModel::problem(const std::string& text) {
    const std::lock_guard<std::mutex> lock(mutex_);
    contents_.problem = text;
    changed_ = true;
}

// Takes no lock itself: problem() does, and a std::mutex must not be locked twice by one thread.
void ScreenModel::warning(const std::string& text) { problem(text); }

void ScreenModel::problemOver(const std::string& text) { problem(text); }

void ScreenModel::information(const std::string& text) { problem(text); }

bool ScreenModel::takeChanges(ScreenContents& contents) {
    const std::lock_guard<std::mutex> lock(mutex_);
    if (!changed_) return false;
    contents = contents_;
    changed_ = false;
    return true;
}

}  // namespace tessivane

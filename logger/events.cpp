/*
 * Events leave as prefixed lines through one unbuffered write apiece. With problemsOnly_ set, port
 * states and ended problems are dropped and only problem still prints.
 */
#include "logger/events.h"

#include <unistd.h>

namespace tessivane {

namespace {

void writeLine(const std::string& text) {
    const std::string line = "tessivane-log: " + text + "\n";
    (void)!write(STDERR_FILENO, line.data(), line.size());
}

}  // namespace

void StderrEvents::portState(const std::string& port, const std::string& state) {
    if (!problemsOnly_) writeLine(port + ": " + state);
}

void StderrEvents::problem(const std::string& text) { writeLine(text); }

void StderrEvents::problemOver(const std::string& text) {
    if (!problemsOnly_) writeLine(text);
}

}  // namespace tessivane

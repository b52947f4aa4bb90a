// What the program tells its user as it runs: the port's state and the
// events of note (port opened, device gone and back, a file unusable).
#pragma once

#include <string>

namespace tessivane {

class Events {
public:
    virtual ~Events() = default;
    // The port's state changed ("open", "device gone", ...); open: whether
    // the line is open in that state.
    virtual void portState(const std::string& port, const std::string& state, bool open) = 0;
    // Something went wrong that the user should know of.
    virtual void problem(const std::string& text) = 0;
    // Something the user should know of that the program has dealt with
    // ("log ... was removed or replaced; taken up again by its name").
    virtual void warning(const std::string& text) = 0;
    // A problem told before is over ("log ... usable again").
    virtual void problemOver(const std::string& text) = 0;
    // Of note, but neither a problem nor the end of one ("mqtt://...:
    // connected" at the first connect).
    virtual void information(const std::string& text) = 0;
};

// For a service or a pipe: one line on standard error per event, written in
// one piece so that lines from two threads never mix. When standard error
// is the journal, each line starts with its syslog priority, so that
// journalctl -p err shows the problems.
class StderrEvents : public Events {
public:
    explicit StderrEvents(bool problemsOnly);
    void portState(const std::string& port, const std::string& state, bool open) override;
    void problem(const std::string& text) override;
    void warning(const std::string& text) override;
    void problemOver(const std::string& text) override;
    void information(const std::string& text) override;

private:
    void writeLine(const char* priority, const std::string& text) const;

    const bool problemsOnly_;
    const bool toJournal_;
};

// The text with each control character written as \xHH, so that one event
// stays one line wherever it goes: a path may hold any byte but NUL.
std::string escapeControls(const std::string& text);

}  // namespace tessivane

// What the program tells its user as it runs: the port's state and the
// events of note (port opened, device gone and back, a file unusable).
#pragma once

#include <string>

namespace tessivane {

class Events {
public:
    virtual ~Events() = default;
    // The port's state changed ("open", "device gone", ...).
    virtual void portState(const std::string& port, const std::string& state) = 0;
    // Something went wrong that the user should know of.
    virtual void problem(const std::string& text) = 0;
    // A problem told before is over ("log ... usable again").
    virtual void problemOver(const std::string& text) = 0;
};

// For a service or a pipe: one line on standard error per event, written in
// one piece so that lines from two threads never mix.
class StderrEvents : public Events {
public:
    explicit StderrEvents(bool problemsOnly) : problemsOnly_(problemsOnly) {}
    void portState(const std::string& port, const std::string& state) override;
    void problem(const std::string& text) override;
    void problemOver(const std::string& text) override;

private:
    const bool problemsOnly_;
};

}  // namespace tessivane

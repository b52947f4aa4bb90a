// For a service of Type=notify: tells systemd when the logger is ready and,
// as its status, the port's state, so that systemctl status shows it
// ("open", "waiting for the device (...)", "device gone"). Where nothing
// listens (no NOTIFY_SOCKET, as outside systemd), nothing is sent.
#pragma once

#include <string>

#include "logger/events.h"

namespace tessivane {

// Hands every event on to the events given.
class ServiceNotifier : public Events {
public:
    explicit ServiceNotifier(Events& events) : events_(events) {}

    // The files, the port and the endpoints are set up: reading starts.
    void ready();

    void portState(const std::string& port, const std::string& state, bool open) override;
    void problem(const std::string& text) override { events_.problem(text); }
    void warning(const std::string& text) override { events_.warning(text); }
    void problemOver(const std::string& text) override { events_.problemOver(text); }
    void information(const std::string& text) override { events_.information(text); }

private:
    Events& events_;
};

}  // namespace tessivane

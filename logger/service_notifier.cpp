#include "logger/service_notifier.h"

#include <systemd/sd-daemon.h>

#include <cstring>

namespace tessivane {

// Without it, systemd would end the service when its start times out:
// the reason is told first.
void ServiceNotifier::ready() {
    const int sent = sd_notify(0, "READY=1");
    if (sent < 0)
        events_.problem("cannot tell systemd the logger is ready: " +
                        std::string(std::strerror(-sent)));
}

// A status is one line: a newline would start another assignment. It is
// only shown, so one that cannot be sent is not told.
void ServiceNotifier::portState(const std::string& port, const std::string& state, bool open) {
    events_.portState(port, state, open);
    sd_notify(0, ("STATUS=" + escapeControls(state)).c_str());
}

}  // namespace tessivane

// tessivane-devsim: plays the utilization device on a pseudo-terminal (or a
// terminal it is given) so that the monitor can be tested without the device.

#include <fstream>
#include <iostream>
#include <optional>

#include "tools/devsim/options.h"
#include "tools/devsim/paced_writer.h"
#include "tools/devsim/player.h"
#include "tools/devsim/port.h"
#include "tools/devsim/source.h"
#include "tools/devsim/usage_error.h"
#include "tools/devsim/waiting.h"

namespace tessivane::devsim {
namespace {

int run(int argc, const char* const argv[]) {
    installStopHandlers();
    const std::optional<Options> parsed = parseOptions(argc, argv);
    if (!parsed) return 0;  // --help or --version
    const Options& options = *parsed;
    const Source source(options);
    std::ofstream sentLog;
    if (!options.sentPath.empty()) {
        sentLog.open(options.sentPath, std::ios::trunc);
        if (!sentLog) throw UsageError("--sent: cannot write " + options.sentPath);
    }

    Port port = options.ttyPath.empty() ? Port::openPty() : Port::openTty(options.ttyPath);
    std::optional<PortLink> link;
    if (!options.linkPath.empty()) link.emplace(port.path(), options.linkPath);
    std::cout << port.path() << std::endl;
    if (options.waitOpen) port.waitForPeer(options.waitOpenTimeoutSeconds);

    PacedWriter writer(port.fd(), options.pace);
    Player player(writer, sentLog.is_open() ? &sentLog : nullptr);
    source.play(player);
    sentLog.flush();
    if (!options.closeAtEnd) waitForStop();  // the cable stays plugged in
    port.drainAndClose();
    return 0;
}

}  // namespace
}  // namespace tessivane::devsim

int main(int argc, char* argv[]) {
    try {
        return tessivane::devsim::run(argc, argv);
    } catch (const tessivane::devsim::StopRequested&) {
        return 0;  // unwinding has flushed the --sent log and removed the link
    } catch (const tessivane::devsim::UsageError& error) {
        std::cerr << "tessivane-devsim: " << error.what() << " (see --help)\n";
        return 2;
    } catch (const std::exception& error) {
        std::cerr << "tessivane-devsim: " << error.what() << '\n';
        return 1;
    }
}

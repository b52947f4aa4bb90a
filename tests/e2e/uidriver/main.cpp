// uidriver: drives and times the windows of other programs in the same Wine prefix
// (or Windows session) for end-to-end tests. Reads one command per line on
// stdin and writes one answer line per command on stdout: "ok[ <payload>]"
// or "err <reason>". protocol.h lists the commands, README.md the line format.

#include <fcntl.h>
#include <io.h>

#include <cstdio>
#include <string>

#include "command_error.h"
#include "command_table.h"
#include "line_codec.h"

namespace {

bool readLine(std::string& line) {
    line.clear();
    int c;
    while ((c = std::getchar()) != EOF && c != '\n') line += static_cast<char>(c);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return c != EOF || !line.empty();
}

void answer(const std::string& text) {
    std::fputs(text.c_str(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

}  // namespace

int main() {
    // Plain "\n" line ends both ways, whatever the C run-time's text mode does.
    _setmode(_fileno(stdin), _O_BINARY);
    _setmode(_fileno(stdout), _O_BINARY);
    std::string line;
    while (readLine(line)) {
        try {
            const Arguments args = splitArguments(line);
            if (!args.empty() && args[0] == "quit") {
                answer("ok");
                return 0;
            }
            const std::string payload = runCommand(args);
            answer(payload.empty() ? "ok" : "ok " + payload);
        } catch (const CommandError& error) {
            answer("err " + error.reason);
        }
    }
    return 0;
}

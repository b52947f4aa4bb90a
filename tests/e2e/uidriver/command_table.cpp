#include "command_table.h"

#include "command_error.h"
#include "held_files.h"
#include "monotonic_clock.h"
#include "read_only_key.h"
#include "system_menu.h"
#include "text_hook.h"
#include "text_watch.h"
#include "window_actions.h"
#include "window_queries.h"

namespace {

struct Command {
    const char* name;
    std::string (*run)(const Arguments&);
    const char* arguments;  // the kinds, optional ones in brackets
};

#define COMMAND(name, function, arguments, answer) {#name, function, arguments},
const Command kCommands[] = {
#include "protocol.h"
};
#undef COMMAND

// Throws unless the line holds every required argument of the command and
// no more than all of them, so that a command reads its arguments unchecked.
void checkArgumentCount(const Command& command, const Arguments& args) {
    size_t required = 0;
    size_t all = 0;
    bool inKind = false;
    for (const char* c = command.arguments; *c != '\0'; ++c) {
        if (*c == ' ') {
            inKind = false;
        } else if (!inKind) {
            inKind = true;
            ++all;
            if (*c != '[') ++required;
        }
    }
    const size_t given = args.size() - 1;
    if (given < required) throw CommandError{"missing arguments"};
    if (given > all) throw CommandError{"too many arguments"};
}

}  // namespace

std::string runCommand(const Arguments& args) {
    if (args.empty()) throw CommandError{"empty line"};
    for (const Command& command : kCommands) {
        if (args[0] == command.name) {
            checkArgumentCount(command, args);
            return command.run(args);
        }
    }
    throw CommandError{"unknown command " + escapeText(args[0])};
}

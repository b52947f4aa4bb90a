#include "command_table.h"

#include "command_error.h"
#include "held_files.h"
#include "read_only_key.h"
#include "system_menu.h"
#include "window_actions.h"
#include "window_queries.h"

namespace {

struct Command {
    const char* name;
    std::string (*run)(const Arguments&);
};

const Command kCommands[] = {
    {"windows", listWindows},        {"children", listChildren},
    {"find", findWindow},            {"text", readControlText},
    {"msgtext", readMessageText},    {"enabled", isEnabled},
    {"checked", isChecked},          {"exists", exists},
    {"rect", readRect},              {"sysmenu", readSystemMenu},
    {"click", clickButton},          {"check", checkButton},
    {"key", pressKey},               {"close", closeWindow},
    {"syscommand", postSysCommand},  {"hold", holdFile},
    {"readonlykey", makeKeyReadOnly}, {"postclose", postClose},
    {"sendsyscommand", sendSysCommand},
};

} // namespace

std::string runCommand(const Arguments& args)
{
    if (args.empty()) throw CommandError{"empty line"};
    for (const Command& command : kCommands) {
        if (args[0] == command.name) return command.run(args);
    }
    throw CommandError{"unknown command " + escapeText(args[0])};
}

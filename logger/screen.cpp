#include "logger/screen.h"

#include <curses.h>
#include <term.h>
#include <unistd.h>

#include <cstdio>

namespace tessivane {

namespace {

constexpr int kChannelRows = 10;
constexpr int kColumnWidth = 26;
constexpr int kChannelsTop = 2;
constexpr int kIncomingRow = kChannelsTop + kChannelRows + 1;

// Bytes from the line may be anything; the terminal gets only printable ones.
std::string printable(const char* text) {
    std::string shown;
    for (const char* p = text; *p != '\0'; ++p) shown += (*p >= 0x20 && *p < 0x7F) ? *p : '.';
    return shown;
}

void drawChannels(const ScreenContents& contents) {
    for (int channel = Display::kFirstChannelWithBox; channel <= Display::kLastChannelWithBox;
         ++channel) {
        const int index = channel - Display::kFirstChannelWithBox;
        mvprintw(kChannelsTop + index % kChannelRows, 1 + (index / kChannelRows) * kColumnWidth,
                 "Channel %2d [%-7s]", channel, printable(contents.channels[channel]).c_str());
    }
}

}  // namespace

bool Screen::knowsTerminal() {
    int error = 0;
    return setupterm(nullptr, STDOUT_FILENO, &error) == OK;
}

std::unique_ptr<Screen> Screen::open(const std::string& logPath) {
    struct ::screen* terminal = newterm(nullptr, stdout, stdin);
    if (terminal == nullptr) return nullptr;
    cbreak();  // Ctrl-C still ends the program through SIGINT
    noecho();
    nodelay(stdscr, TRUE);
    curs_set(0);
    return std::unique_ptr<Screen>(new Screen(terminal, logPath));
}

Screen::~Screen() {
    endwin();
    delscreen(terminal_);
}

void Screen::draw(const ScreenContents& contents, bool logging) {
    erase();
    mvprintw(0, 1, "Tessivane   port %s", contents.portState.c_str());
    drawChannels(contents);
    mvprintw(kIncomingRow, 1, "Incoming Data: [%-16s]", printable(contents.incoming).c_str());
    mvprintw(kIncomingRow + 1, 1, "Logging: %s (%s)", logging ? "on" : "off", logPath_.c_str());
    mvprintw(kIncomingRow + 2, 1, "%s", contents.problem.c_str());
    mvprintw(kIncomingRow + 4, 1, "l: logging on/off   q: quit");
    refresh();
}

Screen::Key Screen::nextKey() {
    switch (getch()) {
        case 'l':
        case 'L':
            return Key::ToggleLogging;
        case 'q':
        case 'Q':
            return Key::Quit;
        case ERR:
            return Key::None;
        default:
            return Key::Other;
    }
}

}  // namespace tessivane

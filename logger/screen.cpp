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

// Text cut at the screen's right edge rather than wrapped onto the next
// row, on a terminal narrower than the layout.
void drawAt(int row, int column, const std::string& text) {
    if (column < COLS - 1) mvaddnstr(row, column, text.c_str(), COLS - 1 - column);
}

void drawLine(int row, const std::string& text) { drawAt(row, 1, text); }

void drawChannels(const ScreenContents& contents) {
    for (int channel = kFirstShownChannel; channel <= kLastChannel; ++channel) {
        const int index = channel - kFirstShownChannel;
        char cell[kColumnWidth + 1];
        std::snprintf(cell, sizeof cell, "Channel %2d [%-7s]", channel,
                      printable(contents.channels[channel]).c_str());
        drawAt(kChannelsTop + index % kChannelRows, 1 + (index / kChannelRows) * kColumnWidth,
               cell);
    }
}

}  // namespace

bool Screen::knowsTerminal() {
    int error = 0;
    if (setupterm(nullptr, STDOUT_FILENO, &error) != OK) return false;
    // A terminal that cannot put the cursor anywhere (TERM=dumb, an
    // editor's shell window) would show the screen as one long line.
    const char* move = tigetstr("cup");
    const bool movesCursor = move != nullptr && move != reinterpret_cast<const char*>(-1);
    del_curterm(cur_term);  // newterm sets up its own
    return movesCursor;
}

std::unique_ptr<Screen> Screen::open(const std::string& port, const std::string& logPath) {
    struct ::screen* terminal = newterm(nullptr, stdout, stdin);
    if (terminal == nullptr) return nullptr;
    cbreak();  // Ctrl-C still ends the program through SIGINT
    noecho();
    nodelay(stdscr, TRUE);
    curs_set(0);
    return std::unique_ptr<Screen>(new Screen(terminal, port, logPath));
}

Screen::~Screen() {
    endwin();
    delscreen(terminal_);
}

void Screen::draw(const ScreenContents& contents, bool logging) {
    erase();
    drawLine(0, "Tessivane   " + port_);
    drawChannels(contents);
    drawLine(kIncomingRow, "Incoming Data: [" + printable(contents.incoming) + "]");
    drawLine(kIncomingRow + 1,
             std::string("Logging: ") + (logging ? "on" : "off") + " (" + logPath_ + ")");
    drawLine(kIncomingRow + 2, "Port: " + contents.portState);
    drawLine(kIncomingRow + 3, contents.problem);
    drawLine(kIncomingRow + 5, "l: logging on/off   q: quit");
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
        case KEY_RESIZE:
            return Key::Resized;
        case ERR:
            return Key::None;
        default:
            return Key::Other;
    }
}

}  // namespace tessivane

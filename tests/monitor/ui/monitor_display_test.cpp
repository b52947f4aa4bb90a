// The hand-over of the boxes from the reader's thread to the window's at
// the window's end: a thread sets texts as fast as it can while this
// thread detaches the display, over and over. Each detach must return, no
// text may arrive after it, and nothing may hang.
#include "monitor/ui/monitor_display.h"

#include <windows.h>

#include <atomic>
#include <string>

#include <gtest/gtest.h>

namespace {

constexpr int kRounds = 1000;
constexpr int kChannels = tessivane::kShownChannelCount;
// Far longer than a round takes; a round that takes this long hangs.
constexpr DWORD kRoundLimitMilliseconds = 10000;
const char kAfterDetach[] = "after";

// A record of the channel, as the reader hands it over.
tessivane::LiveReading reading(int channel) {
    return {"UTIL 07    12.50",
            channel,
            {"  12.50", 12.5f, {' ', ' ', '1', '2', '.', '5', '0'}},
            {2004, 11, 5, 14, 3, 9, 0, 60},
            false};
}

// A plain window with the Incoming Data box and the thirty channel boxes,
// which sets the texts the display hands over, as the monitor window does.
class Boxes {
public:
    Boxes() {
        window.m_hWnd = CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 100, 100, nullptr, nullptr,
                                        nullptr, nullptr);
        SetWindowLongPtrA(window.m_hWnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
        SetWindowLongPtrA(window.m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(windowProc));
        incoming.m_hWnd = edit();
        for (CEdit& channel : channels) channel.m_hWnd = edit();
    }
    ~Boxes() { DestroyWindow(window.m_hWnd); }
    Boxes(const Boxes&) = delete;
    Boxes& operator=(const Boxes&) = delete;

    void markAll() {
        SetWindowTextA(incoming.m_hWnd, kAfterDetach);
        for (CEdit& channel : channels) SetWindowTextA(channel.m_hWnd, kAfterDetach);
    }
    // The first box whose text is not the mark, or -1.
    int firstUnmarked() const {
        if (text(incoming) != kAfterDetach) return 0;
        for (int i = 0; i < kChannels; ++i)
            if (text(channels[i]) != kAfterDetach) return i + 1;
        return -1;
    }

    CWnd window;
    CEdit incoming;
    CEdit channels[kChannels];

private:
    static LRESULT CALLBACK windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
        if (message != MonitorDisplay::kShowRecordMessage)
            return DefWindowProcA(window, message, wParam, lParam);
        Boxes& boxes = *reinterpret_cast<Boxes*>(GetWindowLongPtrA(window, GWLP_USERDATA));
        const auto& shown = *reinterpret_cast<const MonitorDisplay::ShownRecord*>(lParam);
        boxes.incoming.SetWindowText(shown.recordText);
        if (shown.valueText != nullptr)
            boxes.channels[shown.channel - 1].SetWindowText(shown.valueText);
        return 0;
    }

    HWND edit() {
        return CreateWindowExA(0, "EDIT", "", WS_CHILD, 0, 0, 50, 10, window.m_hWnd, nullptr,
                               nullptr, nullptr);
    }
    static std::string text(const CEdit& box) {
        char buffer[32] = "";
        GetWindowTextA(box.m_hWnd, buffer, sizeof buffer);
        return buffer;
    }
};

struct Feeder {
    MonitorDisplay* display;
    std::atomic<bool> quit{false};
    std::atomic<long> calls{0};
};

DWORD WINAPI feed(LPVOID parameter) {
    Feeder& feeder = *static_cast<Feeder*>(parameter);
    while (!feeder.quit) {
        const long call = feeder.calls;
        feeder.display->take(reading(1 + call % kChannels));
        feeder.calls = call + 1;
    }
    return 0;
}

void deliverSentMessages() {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
}

// Lets the feeder make `calls` more calls, delivering its texts meanwhile.
bool letFeederRun(Feeder& feeder, long calls) {
    const long until = feeder.calls + calls;
    const DWORD start = GetTickCount();
    while (feeder.calls < until) {
        if (GetTickCount() - start > kRoundLimitMilliseconds) return false;
        deliverSentMessages();
    }
    return true;
}

struct OneRecord {
    MonitorDisplay* display;
    int channel;
};

DWORD WINAPI showOne(LPVOID parameter) {
    const OneRecord& record = *static_cast<OneRecord*>(parameter);
    record.display->take(reading(record.channel));
    return 0;
}

// A record from another thread reaches the Incoming Data box and, when its
// channel has a box (1 to 30), that box only; take returns once both are
// set.
TEST(MonitorDisplayHandOver, RecordReachesIncomingAndItsChannelsBox) {
    struct Case {
        int channel;
        int firstUnmarked;  // 0: incoming, n: channel n, -1: none
    };
    for (const Case& c :
         {Case{7, 7}, Case{1, 1}, Case{30, 30}, Case{0, -1}, Case{31, -1}, Case{-3, -1}}) {
        Boxes boxes;
        MonitorDisplay display(boxes.window);
        boxes.markAll();
        OneRecord record = {&display, c.channel};
        const HANDLE thread = CreateThread(nullptr, 0, showOne, &record, 0, nullptr);
        ASSERT_NE(thread, nullptr);
        DWORD ended = WAIT_TIMEOUT;
        for (const DWORD start = GetTickCount();
             ended == WAIT_TIMEOUT && GetTickCount() - start < kRoundLimitMilliseconds;) {
            deliverSentMessages();
            ended = WaitForSingleObject(thread, 1);
        }
        CloseHandle(thread);
        ASSERT_EQ(ended, WAIT_OBJECT_0) << "channel " << c.channel << ": take hangs";
        EXPECT_EQ(boxes.firstUnmarked(), 0) << "channel " << c.channel;
        SetWindowTextA(boxes.incoming.m_hWnd, kAfterDetach);
        EXPECT_EQ(boxes.firstUnmarked(), c.firstUnmarked) << "channel " << c.channel;
        display.detach();
    }
}

TEST(MonitorDisplayHandOver, DetachReturnsAndNoTextArrivesAfterIt) {
    Boxes boxes;
    ASSERT_NE(boxes.window.m_hWnd, nullptr);
    for (int round = 0; round < kRounds; ++round) {
        MonitorDisplay display(boxes.window);
        Feeder feeder;
        feeder.display = &display;
        const HANDLE thread = CreateThread(nullptr, 0, feed, &feeder, 0, nullptr);
        ASSERT_NE(thread, nullptr);
        // Detach at a different point of the feeder's work each round.
        ASSERT_TRUE(letFeederRun(feeder, round % 7)) << "round " << round << ": no texts";
        display.detach();
        boxes.markAll();
        ASSERT_TRUE(letFeederRun(feeder, 20)) << "round " << round << ": feeder stuck";
        deliverSentMessages();
        EXPECT_EQ(boxes.firstUnmarked(), -1) << "round " << round << ": a text after detach";
        feeder.quit = true;
        const DWORD ended = WaitForSingleObject(thread, kRoundLimitMilliseconds);
        CloseHandle(thread);
        ASSERT_EQ(ended, WAIT_OBJECT_0) << "round " << round << ": feeder hangs";
    }
}

}  // namespace

/*
 * Checks that a timed wait on a StopEvent returns false when nobody requests the stop, and that
 * one request ends timed and untimed waits alike and stays in force.
 */
#include "acquisition/stop_event.h"

#include <gtest/gtest.h>

#include <thread>

#include "milliseconds_since.h"

namespace tessivane {
namespace {

using Clock = SteadyClock;

TEST(StopEventTest, WaitGivesUpAfterItsTime) {
    StopEvent stop;
    const Clock::time_point start = Clock::now();
    EXPECT_FALSE(stop.waitFor(50));
    // millisecondsSince cuts off fractions, so 49.9 ms counts as 49; the bound leaves room below
    // 50.
    EXPECT_GE(millisecondsSince(start), 45);
    EXPECT_FALSE(stop.requested());
}

TEST(StopEventTest, RequestFromAnotherThreadWakesEveryWaiterAtOnce) {
    StopEvent stop;
    const Clock::time_point start = Clock::now();
    std::thread requester([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        stop.request();
    });
    std::thread other([&] { stop.waitUntilRequested(); });
    EXPECT_TRUE(stop.waitFor(10000));
    other.join();
    requester.join();
    EXPECT_LT(millisecondsSince(start), 2000);
    EXPECT_TRUE(stop.waitFor(10000)) << "stays requested";
}

}  // namespace
}  // namespace tessivane

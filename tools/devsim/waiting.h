#pragma once

#include <cstdint>
#include <optional>

namespace tessivane::devsim {

// Thrown out of any wait once SIGTERM or SIGINT has arrived; main ends cleanly on it.
struct StopRequested {};

// Call once, before anything waits. From then on SIGTERM and SIGINT reach the
// process only inside the waits below.
void installStopHandlers();

void throwIfStopRequested();

std::int64_t monotonicNowNs();

// Waits until fd reports one of events (or an error or hang-up) or until the
// CLOCK_MONOTONIC deadline; fd -1 waits for the deadline alone, no deadline
// waits as long as it takes. Returns the events reported, 0 on time-out.
short waitReady(int fd, short events, std::optional<std::int64_t> deadlineNs);

void sleepUntil(std::int64_t deadlineNs);

[[noreturn]] void waitForStop();

}  // namespace tessivane::devsim

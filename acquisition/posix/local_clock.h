// The local wall-clock time, as the event log and the readings file write it.
#pragma once

#include <string>

#include "acquisition/reader_environment.h"

namespace tessivane {

class LocalClock : public Clock {
public:
    ClockTexts now() override;
};

// Now as local ISO 8601 with milliseconds and the UTC offset:
// 2026-12-22T14:03:09.123+01:00.
std::string isoLocalTimeNow();

}  // namespace tessivane

// The local wall-clock time and date as the event log writes them.
#pragma once

#include "acquisition/reader_environment.h"

namespace tessivane {

class LocalClock : public Clock {
public:
    ClockTexts now() override;
};

}  // namespace tessivane

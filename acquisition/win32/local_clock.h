// The local wall-clock time, as the event log writes it.
#pragma once

#include "acquisition/reader_environment.h"

namespace tessivane {

class LocalClock : public Clock {
public:
    LocalTime now() override;
};

}  // namespace tessivane

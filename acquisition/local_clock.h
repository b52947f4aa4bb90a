// The local wall-clock time, in the zone the system is set to now, with
// the offset from UTC in force at that moment.
#pragma once

#include "acquisition/reader_environment.h"

namespace tessivane {

class LocalClock : public Clock {
public:
    LocalTime now() override;
};

}  // namespace tessivane

// The local wall-clock time, in the zone the system is set to now.
#pragma once

#include "acquisition/reader_environment.h"

namespace tessivane {

class LocalClock : public Clock {
public:
    // Follows a change of the system's zone (/etc/localtime) at once, as a
    // command started afresh would, without a restart.
    LocalTime now() override;
};

}  // namespace tessivane

// The wait before the next try at the broker: short after the first
// failure, doubling with each further one up to a cap, so that a broker
// away for long is neither hammered nor waited for long once it is back;
// short again once the broker accepted a connection.
#pragma once

#include <chrono>

namespace tessivane {

class RetryWait {
public:
    // The wait after a failure; the next one's is longer.
    std::chrono::milliseconds afterFailure();
    void connected();

private:
    std::chrono::milliseconds next_ = kFirst;
    static constexpr std::chrono::milliseconds kFirst{1000};
    static constexpr std::chrono::milliseconds kLast{8000};
};

}  // namespace tessivane

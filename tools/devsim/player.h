#pragma once

#include <ostream>
#include <string>

#include "tools/devsim/paced_writer.h"
#include "tools/devsim/stream_sink.h"

namespace tessivane::devsim {

// Sends what the source produces and notes each record in the --sent log.
class Player : public StreamSink {
public:
    // sentLog may be null.
    Player(PacedWriter& writer, std::ostream* sentLog) : writer_(writer), sentLog_(sentLog) {}

    void record(const std::string& recordBytes) override;
    void raw(const std::string& bytes) override;
    void pause(std::uint32_t milliseconds) override;

private:
    PacedWriter& writer_;
    std::ostream* sentLog_;
    std::string frame_;  // kept, so that a record costs no allocation
};

}  // namespace tessivane::devsim

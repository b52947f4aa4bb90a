#pragma once

#include <vector>

#include "tools/devsim/options.h"
#include "tools/devsim/script.h"
#include "tools/devsim/stream_sink.h"

namespace tessivane::devsim {

// What the options ask to send. Records and script files are read and checked
// here, before the port is opened; a script on stdin is checked line by line as
// it arrives.
class Source {
public:
    explicit Source(const Options& options);  // throws UsageError

    void play(StreamSink& sink) const;

private:
    void playStdinScript(StreamSink& sink) const;

    const Options& options_;
    std::vector<Step> steps_;
};

}  // namespace tessivane::devsim

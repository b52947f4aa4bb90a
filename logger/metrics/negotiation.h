// What a scrape's request headers ask for, by their quality values
// (RFC 9110): the format of the answer and whether it may be gzipped.
#pragma once

#include "logger/metrics/exposition.h"

namespace tessivane {

// OpenMetrics where the Accept header prefers it to the text format (a
// higher quality value); the text format otherwise, also without a header
// and where it refuses both. accept: the header's value, or nullptr.
Exposition chosenExposition(const char* accept);

// Whether the Accept-Encoding header (or nullptr) takes gzip.
bool acceptsGzip(const char* acceptEncoding);

}  // namespace tessivane

// A scrape's answer gzipped, for a scraper that takes it so (Prometheus
// always does): a tenth of the bytes on the wire.
#pragma once

#include <optional>
#include <string>

namespace tessivane {

// body in the gzip format; nothing should zlib fail (no memory), when the
// body goes as it is.
std::optional<std::string> gzipped(const std::string& body);

}  // namespace tessivane

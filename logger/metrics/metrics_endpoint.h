// The /metrics endpoint: prometheus-cpp's server, in Prometheus's text
// format, or in OpenMetrics for a scraper whose Accept header asks for it.
#pragma once

#include <prometheus/collectable.h>
#include <prometheus/exposer.h>

#include <memory>
#include <string>

namespace tessivane {

class MetricsEndpoint {
public:
    // Serves source on address; throws std::runtime_error saying why it
    // cannot. One endpoint at a time in a process.
    MetricsEndpoint(const std::string& address, std::shared_ptr<prometheus::Collectable> source);
    ~MetricsEndpoint();

    MetricsEndpoint(const MetricsEndpoint&) = delete;
    MetricsEndpoint& operator=(const MetricsEndpoint&) = delete;

private:
    const std::string address_;
    std::shared_ptr<prometheus::Collectable> source_;
    std::unique_ptr<prometheus::Exposer> exposer_;
};

}  // namespace tessivane

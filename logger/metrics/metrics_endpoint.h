// The /metrics endpoint: prometheus-cpp's server, in Prometheus's text
// format, or in OpenMetrics for a scraper whose Accept header asks for it;
// over TLS and with basic auth where the web configuration says so.
#pragma once

#include <prometheus/collectable.h>
#include <prometheus/exposer.h>

#include <memory>
#include <string>

#include "logger/metrics/basic_auth.h"
#include "logger/metrics/web_config.h"

namespace tessivane {

class MetricsEndpoint {
public:
    // Serves source on address; throws std::runtime_error saying why it
    // cannot. One endpoint at a time in a process.
    MetricsEndpoint(const std::string& address, std::shared_ptr<prometheus::Collectable> source,
                    const WebConfig& web = {});
    ~MetricsEndpoint();

    MetricsEndpoint(const MetricsEndpoint&) = delete;
    MetricsEndpoint& operator=(const MetricsEndpoint&) = delete;

private:
    const std::string address_;
    std::shared_ptr<prometheus::Collectable> source_;
    const WebConfig web_;
    std::unique_ptr<BasicAuth> auth_;
    std::unique_ptr<prometheus::Exposer> exposer_;
};

}  // namespace tessivane

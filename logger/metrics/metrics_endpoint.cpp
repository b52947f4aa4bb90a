#include "logger/metrics/metrics_endpoint.h"

#include <CivetServer.h>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <thread>

#include "logger/metrics/basic_auth.h"
#include "logger/metrics/exposition.h"
#include "logger/metrics/gzip_body.h"
#include "logger/metrics/negotiation.h"
#include "logger/metrics/tls_context.h"

namespace tessivane {

namespace {

// The server's callbacks are plain functions without a context of their
// own: they reach the endpoint, one a process, through these.
std::atomic<const prometheus::Collectable*> metricsSource{nullptr};
// The endpoint's web configuration, and its users where it has some.
const WebConfig* webConfig = nullptr;
std::atomic<BasicAuth*> basicAuth{nullptr};
std::mutex serverProblemMutex;
// The first thing the server said while starting, such as why it cannot
// bind. Later it speaks only of its clients' faults, which are theirs.
std::string serverProblem;

// The scrape's answer in the format and encoding its headers ask for; only
// its headers for a HEAD. Returns 0 to leave any other request to
// prometheus-cpp's handler (which answers other methods) or to the server.
int serveMetrics(mg_connection* connection) {
    const mg_request_info* request = mg_get_request_info(connection);
    const prometheus::Collectable* source = metricsSource.load();
    const bool head = std::strcmp(request->request_method, "HEAD") == 0;
    if (source == nullptr || request->local_uri == nullptr ||
        std::strcmp(request->local_uri, "/metrics") != 0 ||
        (!head && std::strcmp(request->request_method, "GET") != 0))
        return 0;
    BasicAuth* auth = basicAuth.load();
    if (auth != nullptr && !auth->allows(mg_get_header(connection, "Authorization"))) {
        mg_printf(connection,
                  "HTTP/1.1 401 Unauthorized\r\nWWW-Authenticate: Basic realm=\"tessivane-log\", "
                  "charset=\"UTF-8\"\r\nContent-Length: 0\r\n\r\n");
        return 401;
    }
    const Exposition format = chosenExposition(mg_get_header(connection, "Accept"));
    std::string body = expositionText(source->Collect(), format);
    std::optional<std::string> compressed;
    if (acceptsGzip(mg_get_header(connection, "Accept-Encoding"))) compressed = gzipped(body);
    const bool gzip = compressed.has_value();
    if (gzip) body = std::move(*compressed);
    mg_printf(connection,
              "HTTP/1.1 200 OK\r\nContent-Type: %s\r\n%sVary: Accept, Accept-Encoding\r\n"
              "Content-Length: %zu\r\n\r\n",
              format == Exposition::OpenMetrics ? kOpenMetricsType : kTextType,
              gzip ? "Content-Encoding: gzip\r\n" : "", body.size());
    if (!head) mg_write(connection, body.data(), body.size());
    return 200;
}

int keepServerProblem(const mg_connection*, const char* message) {
    const std::lock_guard<std::mutex> lock(serverProblemMutex);
    if (serverProblem.empty()) serverProblem = message;
    return 1;  // nothing on standard error from the server itself
}

// A connection to the endpoint itself, given up at once.
void knock(const std::string& host, int port) {
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(static_cast<uint16_t>(port));
    if (inet_pton(AF_INET, host.c_str(), &to.sin_addr) != 1) return;
    const int knocker = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (knocker < 0) return;
    connect(knocker, reinterpret_cast<const sockaddr*>(&to), sizeof to);
    close(knocker);
}

// Each connection holds a worker until its request is read and answered:
// enough workers that a few dozen slow or idle clients leave some for the
// scraper, each given up on after the time limit (a scrape takes
// milliseconds; Prometheus allows 10 s by default).
constexpr const char* kWorkers = "32";
constexpr const char* kRequestTimeLimit = "5000";

// Returns 1: the context is set up, or -1, after keeping why it cannot be.
int setUpServerTls(void* context, void*) {
    const std::string problem = setUpTls(context, *webConfig);
    if (problem.empty()) return 1;
    const std::lock_guard<std::mutex> lock(serverProblemMutex);
    if (serverProblem.empty()) serverProblem = problem;
    return -1;
}

CivetCallbacks serverCallbacks(bool tls) {
    CivetCallbacks callbacks;
    callbacks.begin_request = serveMetrics;
    callbacks.log_message = keepServerProblem;
    if (tls) callbacks.init_ssl = setUpServerTls;
    return callbacks;
}

}  // namespace

MetricsEndpoint::MetricsEndpoint(const std::string& address,
                                 std::shared_ptr<prometheus::Collectable> source,
                                 const WebConfig& web)
    : address_(address), source_(std::move(source)), web_(web) {
    // civetweb's features 8 and 2: listening on IPv6, and TLS, which not
    // every build has.
    if (address.front() == '[' && mg_check_feature(8) == 0)
        throw std::runtime_error("metrics " + address +
                                 " unusable: the civetweb library here was built without IPv6");
    if (web.tls() && mg_check_feature(2) == 0)
        throw std::runtime_error("metrics " + address +
                                 " unusable: the civetweb library here was built without TLS");
    if (!web.users.empty()) auth_ = std::make_unique<BasicAuth>(web.users);
    {
        const std::lock_guard<std::mutex> lock(serverProblemMutex);
        serverProblem.clear();
    }
    metricsSource = source_.get();
    webConfig = &web_;
    basicAuth = auth_.get();
    static const CivetCallbacks plain = serverCallbacks(false);
    static const CivetCallbacks tls = serverCallbacks(true);
    try {
        // A port with "s" is civetweb's TLS port.
        exposer_ = std::make_unique<prometheus::Exposer>(
            std::vector<std::string>{"listening_ports", web.tls() ? address + "s" : address,
                                     "num_threads", kWorkers, "request_timeout_ms",
                                     kRequestTimeLimit},
            web.tls() ? &tls : &plain);
    } catch (const std::exception&) {
        metricsSource = nullptr;
        basicAuth = nullptr;
        const std::lock_guard<std::mutex> lock(serverProblemMutex);
        throw std::runtime_error("metrics " + address + " unusable: " + serverProblem);
    }
    exposer_->RegisterCollectable(source_);
}

// The server's listener sees that it is to stop only when its wait for a
// connection ends, which on a quiet endpoint takes up to two seconds: the
// endpoint's own connections end that wait, so that the program ends at once.
MetricsEndpoint::~MetricsEndpoint() {
    const std::string host = address_.substr(0, address_.rfind(':'));
    const std::vector<int> ports = exposer_->GetListeningPorts();
    std::atomic<bool> stopped{false};
    std::thread knocker([&] {
        while (!stopped && !ports.empty()) {
            knock(host, ports.front());
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    });
    exposer_.reset();
    stopped = true;
    knocker.join();
    metricsSource = nullptr;
    basicAuth = nullptr;
}

}  // namespace tessivane

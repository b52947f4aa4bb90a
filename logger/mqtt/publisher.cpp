#include "logger/mqtt/publisher.h"

#include <mosquitto.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "logger/mqtt/credentials.h"
#include "logger/mqtt/discovery.h"

namespace tessivane {

namespace {

constexpr int kKeepAliveSeconds = 30;
// How long one turn waits for the network: the most a new rise waits
// before it is sent, and the most a stop waits.
constexpr int kTurnMilliseconds = 100;
constexpr auto kValueInterval = std::chrono::seconds(1);
constexpr int kFirstRetryMilliseconds = 1000;
constexpr int kLastRetryMilliseconds = 8000;
// Rises sent and not yet acknowledged, at most: the broker's own default.
constexpr size_t kRisesInFlight = 20;
constexpr auto kFarewell = std::chrono::milliseconds(500);
// A peer that takes the connection and never answers it (a stalled link, a
// port that is no broker's) is given up after this.
constexpr auto kAnswerTime = std::chrono::seconds(15);
const char kSystemAuthorities[] = "/etc/ssl/certs";

// Not one of the library's codes: the peer took the connection, never answered.
constexpr int kNoAnswer = -1000;

Publisher& of(void* self) { return *static_cast<Publisher*>(self); }

}  // namespace

Publisher::Publisher(const MqttOptions& options, const std::string& device, Outbox& outbox,
                     Events& events)
    : options_(options),
      device_(device),
      topics_(options.topicPrefix),
      address_(options.broker.text()),
      outbox_(outbox),
      events_(events),
      retryMilliseconds_(kFirstRetryMilliseconds) {
    mosquitto_lib_init();
    client_ = mosquitto_new(options.clientId.c_str(), true, this);
}

Publisher::~Publisher() {
    stop();
    mosquitto_destroy(client_);
    mosquitto_lib_cleanup();
}

std::string Publisher::prepare() {
    if (client_ == nullptr) return "mqtt: " + std::string(std::strerror(errno));
    if (!options_.credentialsPath.empty()) {
        Credentials credentials;
        const std::string problem = readCredentials(options_.credentialsPath, credentials);
        if (!problem.empty()) return problem;
        mosquitto_username_pw_set(client_, credentials.username.c_str(),
                                  credentials.password.c_str());
    }
    if (options_.broker.tls) {
        const bool ownAuthority = !options_.caPath.empty();
        if (mosquitto_tls_set(client_, ownAuthority ? options_.caPath.c_str() : nullptr,
                              ownAuthority ? nullptr : kSystemAuthorities, nullptr, nullptr,
                              nullptr) != MOSQ_ERR_SUCCESS)
            return "mqtt certificate authority " +
                   (ownAuthority ? options_.caPath : std::string(kSystemAuthorities)) +
                   ": cannot be read";
    }
    mosquitto_will_set(client_, topics_.status().c_str(), std::strlen(kOffline), kOffline, 1, true);
    mosquitto_connect_callback_set(
        client_, [](mosquitto*, void* self, int code) { of(self).connected(code); });
    mosquitto_publish_callback_set(client_,
                                   [](mosquitto*, void* self, int id) { of(self).published(id); });
    mosquitto_log_callback_set(client_, [](mosquitto*, void* self, int level, const char* text) {
        if (level == MOSQ_LOG_ERR) of(self).libraryError_ = text;
    });
    return "";
}

void Publisher::start() {
    thread_ = std::thread([this] { run(); });
}

void Publisher::stop() {
    stop_.request();
    if (thread_.joinable()) thread_.join();
}

void Publisher::run() {
    nextTry_ = Clock::now();
    while (!stop_.requested()) {
        if (!linked_ && Clock::now() >= nextTry_) connect();
        if (linked_ && !up_ && Clock::now() - connectStarted_ > kAnswerTime) {
            mosquitto_disconnect(client_);
            lost(kNoAnswer);
        } else if (linked_) {
            const int code = mosquitto_loop(client_, kTurnMilliseconds, 1);
            if (code != MOSQ_ERR_SUCCESS) lost(code);
        } else {
            stop_.waitFor(kTurnMilliseconds);
        }
        if (up_) publishDue();
        tellQueue();
    }
    if (up_) sayOffline();
}

void Publisher::connect() {
    libraryError_.clear();
    refused_ = false;
    const int code = mosquitto_connect_async(client_, options_.broker.host.c_str(),
                                             options_.broker.port, kKeepAliveSeconds);
    if (code == MOSQ_ERR_SUCCESS) {
        linked_ = true;
        connectStarted_ = Clock::now();
    } else {
        lost(code);
    }
}

void Publisher::connected(int code) {
    if (code != 0) {
        refused_ = true;
        tell(std::string("the broker refused the connection (") + mosquitto_connack_string(code) +
             "); trying again");
        return;
    }
    up_ = true;
    retryMilliseconds_ = kFirstRetryMilliseconds;
    publishRetained(topics_.status(), kOnline, 1);
    // Not before the reader opened the line or found it gone: a state it
    // does not know yet is neither.
    if (const std::optional<bool> device = outbox_.deviceConnected())
        publishRetained(topics_.device(), *device ? kDeviceConnected : kDeviceGone, 1);
    for (const ChannelValue& value : outbox_.allValues())
        publishRetained(topics_.channel(value.channel), value.text, 0);
    valuesSent_ = Clock::now();
    // Without discovery, configs an earlier run left are withdrawn; so are
    // those of the names that releases before host-wide ones used.
    const DiscoveredDevice discovered{options_.discoveryPrefix, device_, options_.hostName};
    for (const Retained& config : options_.discovery ? discoveryConfigs(topics_, discovered)
                                                     : discoveryWithdrawals(topics_, discovered))
        publishRetained(config.topic, config.payload, 1);
    for (const Retained& withdrawal : formerDiscoveryWithdrawals(device_))
        publishRetained(withdrawal.topic, withdrawal.payload, 1);
    // After a problem told, the end of it; otherwise only of note.
    if (told_.empty())
        events_.information(address_ + ": connected");
    else
        events_.problemOver(address_ + ": connected");
    told_.clear();
}

void Publisher::published(int messageId) {
    if (risesInFlight_.erase(messageId) > 0) outbox_.delivered();
    if (messageId == offlineId_) offlineTaken_ = true;
}

// A connection that failed or broke: tried again after a wait that grows.
void Publisher::lost(int code) {
    const int error = errno;
    if (!refused_) {
        tell((up_ ? "connection lost (" : "cannot connect (") + reason(code, error) +
             "); trying again");
    }
    linked_ = up_ = false;
    nextTry_ = Clock::now() + std::chrono::milliseconds(retryMilliseconds_);
    retryMilliseconds_ = std::min(2 * retryMilliseconds_, kLastRetryMilliseconds);
}

void Publisher::publishDue() {
    if (const std::optional<bool> device = outbox_.changedDevice())
        publishRetained(topics_.device(), *device ? kDeviceConnected : kDeviceGone, 1);
    if (Clock::now() - valuesSent_ >= kValueInterval) {
        for (const ChannelValue& value : outbox_.changedValues())
            publishRetained(topics_.channel(value.channel), value.text, 0);
        valuesSent_ = Clock::now();
    }
    while (risesInFlight_.size() < kRisesInFlight) {
        std::optional<Rise> rise = outbox_.nextRise();
        if (!rise) break;
        const std::string payload = risePayload(rise->number, rise->channel, rise->time);
        int id = 0;
        if (mosquitto_publish(client_, &id, topics_.rise().c_str(),
                              static_cast<int>(payload.size()), payload.data(), 1,
                              false) != MOSQ_ERR_SUCCESS) {
            outbox_.sendAgainFirst(std::move(*rise));
            break;
        }
        risesInFlight_.insert(id);
    }
}

void Publisher::publishRetained(const std::string& topic, const std::string& payload, int qos) {
    int id = 0;
    mosquitto_publish(client_, &id, topic.c_str(), static_cast<int>(payload.size()), payload.data(),
                      qos, true);
    if (topic == topics_.status() && payload == kOffline) offlineId_ = id;
}

// The rises still held go first. Only once the broker took the offline
// does the program say goodbye; without that, the closed connection makes
// the broker publish the last will, which says the same.
void Publisher::sayOffline() {
    const Clock::time_point deadline = Clock::now() + kFarewell;
    bool offlineSent = false;
    while (Clock::now() < deadline && !offlineTaken_) {
        publishDue();
        if (!offlineSent && outbox_.held() == 0) {
            publishRetained(topics_.status(), kOffline, 1);
            offlineSent = true;
        }
        if (mosquitto_loop(client_, kTurnMilliseconds / 2, 1) != MOSQ_ERR_SUCCESS) return;
    }
    if (!offlineTaken_) return;
    mosquitto_disconnect(client_);
    mosquitto_loop(client_, kTurnMilliseconds / 2, 1);
}

// The queue's overflow is told when it begins and, with the count, once the
// queue has drained.
void Publisher::tellQueue() {
    const unsigned long dropped = outbox_.dropped();
    if (dropped > droppedTold_ && !queueFullTold_) {
        queueFullTold_ = true;
        events_.problem(address_ + ": rise queue full (" + std::to_string(outbox_.capacity()) +
                        " rises); further rises are counted, not published");
    } else if (queueFullTold_ && up_ && outbox_.held() == 0) {
        queueFullTold_ = false;
        events_.warning(address_ + ": queue drained; " + std::to_string(dropped - droppedTold_) +
                        " rises were not published");
        droppedTold_ = dropped;
    }
}

// Each problem once: a broker that stays away is not told every few seconds.
void Publisher::tell(const std::string& problem) {
    if (problem == told_) return;
    told_ = problem;
    events_.problem(address_ + ": " + problem);
}

std::string Publisher::reason(int code, int error) const {
    if (code == kNoAnswer) return "no answer within " + std::to_string(kAnswerTime.count()) + " s";
    if (code == MOSQ_ERR_ERRNO) return std::strerror(error);
    // "OpenSSL Error[0]: error:0A000086:SSL routines::certificate verify
    // failed": what follows the last colon says it.
    if (code == MOSQ_ERR_TLS && !libraryError_.empty())
        return "TLS: " + libraryError_.substr(libraryError_.find_last_of(':') + 1);
    return mosquitto_strerror(code);
}

}  // namespace tessivane

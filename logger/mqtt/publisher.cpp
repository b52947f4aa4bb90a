#include "logger/mqtt/publisher.h"

#include <mosquitto.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>

#include <cerrno>
#include <cstring>

#include "logger/mqtt/credentials.h"
#include "logger/mqtt/discovery.h"

namespace tessivane {

namespace {

constexpr int kKeepAliveSeconds = 30;
// The time between two turns, each of which takes what the broker sent and
// sends what is due in one go: the most a new rise waits before it is sent.
// The thread sleeps in between, also while the broker's acknowledgements
// come in, so that it wakes twice a second however busy the line is, not
// once for each message; only a queue that drains (the broker was away)
// goes on at the pace of the acknowledgements.
constexpr int kTurnMilliseconds = 500;
// While connecting, the longest wait for the network's next step.
constexpr int kConnectStepMilliseconds = 100;
constexpr auto kValueInterval = std::chrono::seconds(1);
// Rises sent and not yet acknowledged, at most: several turns' worth at the
// line's highest rate (a rise a record, 56.5 a second), so that a turn
// never waits for the last one's acknowledgements. The library's own limit
// of messages in flight (20 by default) is lifted: this one holds.
constexpr size_t kRisesInFlight = 100;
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
      riseTopic_(topics_.rise()),
      address_(options.broker.text()),
      outbox_(outbox),
      events_(events) {
    for (int channel = kFirstShownChannel; channel <= kLastChannel; ++channel)
        channelTopics_[channel] = topics_.channel(channel);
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
    mosquitto_int_option(client_, MOSQ_OPT_SEND_MAXIMUM, 65535);
    mosquitto_will_set(client_, topics_.status().c_str(), std::strlen(kOffline), kOffline, 1, true);
    mosquitto_connect_callback_set(
        client_, [](mosquitto*, void* self, int code) { of(self).connected(code); });
    mosquitto_publish_callback_set(client_,
                                   [](mosquitto*, void* self, int id) { of(self).published(id); });
    // Only a TLS failure is told from the library's log. Without TLS there
    // is no callback: given one, the library formats a debug line for it for
    // every message sent and every acknowledgement.
    if (options_.broker.tls) {
        mosquitto_log_callback_set(client_,
                                   [](mosquitto*, void* self, int level, const char* text) {
                                       if (level == MOSQ_LOG_ERR) of(self).libraryError_ = text;
                                   });
    }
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
        } else if (linked_ && !up_) {
            // Connecting: each step as soon as the network allows it.
            const int code = exchange(kConnectStepMilliseconds);
            if (code != MOSQ_ERR_SUCCESS) lost(code);
            if (!up_) continue;
        }
        if (linked_) turn();
        tellQueue();
        awaitTurn();
    }
    if (up_) sayOffline();
}

// What came in, then what is due, written as few segments as the kernel
// can: corked, the messages of a turn leave together. The acknowledgements
// are read at once, with no poll before: there are some in nearly every
// turn, and a read finds a closed connection as well as a poll would.
void Publisher::turn() {
    int code = mosquitto_loop_read(client_, 1);
    if (code == MOSQ_ERR_SUCCESS && up_) {
        publishDue();
        if (mosquitto_want_write(client_)) code = mosquitto_loop_write(client_, 1);
    }
    if (corked_) cork(false);
    // Keep-alive: a ping when due, and a broker that stopped answering.
    if (code == MOSQ_ERR_SUCCESS) code = mosquitto_loop_misc(client_);
    if (code != MOSQ_ERR_SUCCESS) lost(code);
}

// Takes what the broker sent, waiting up to milliseconds for it, and
// writes what waits to be written; returns the library's code.
int Publisher::exchange(int milliseconds) {
    const int socket = mosquitto_socket(client_);
    if (socket < 0) return MOSQ_ERR_NO_CONN;
    // Also while connecting: the library holds its CONNECT until then.
    const bool writing = mosquitto_want_write(client_);
    pollfd ready{socket, static_cast<short>(POLLIN | (writing ? POLLOUT : 0)), 0};
    if (poll(&ready, 1, milliseconds) < 0)
        return errno == EINTR ? MOSQ_ERR_SUCCESS : MOSQ_ERR_ERRNO;
    int code = MOSQ_ERR_SUCCESS;
    if (ready.revents & (POLLIN | POLLHUP | POLLERR)) code = mosquitto_loop_read(client_, 1);
    if (code == MOSQ_ERR_SUCCESS && (ready.revents & POLLOUT) && mosquitto_socket(client_) >= 0)
        code = mosquitto_loop_write(client_, 1);
    return code;
}

void Publisher::awaitTurn() {
    const bool draining = up_ && risesInFlight_.size() == kRisesInFlight;
    if (!draining) {
        stop_.waitFor(kTurnMilliseconds);
        return;
    }
    pollfd ready[] = {{stop_.descriptor(), POLLIN, 0}, {mosquitto_socket(client_), POLLIN, 0}};
    poll(ready, 2, kTurnMilliseconds);
}

void Publisher::cork(bool on) {
    const int value = on ? 1 : 0;
    setsockopt(mosquitto_socket(client_), IPPROTO_TCP, TCP_CORK, &value, sizeof value);
    corked_ = on;
}

int Publisher::publish(const std::string& topic, const std::string& payload, int qos, bool retain) {
    if (!corked_ && up_) cork(true);
    int id = 0;
    const int code = mosquitto_publish(
        client_, &id, topic.c_str(), static_cast<int>(payload.size()), payload.data(), qos, retain);
    return code == MOSQ_ERR_SUCCESS ? id : -1;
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
    retryWait_.connected();
    publishRetained(topics_.status(), kOnline, 1);
    // Not before the reader opened the line or found it gone: a state it
    // does not know yet is neither.
    if (const std::optional<bool> device = outbox_.deviceConnected())
        publishRetained(topics_.device(), *device ? kDeviceConnected : kDeviceGone, 1);
    for (const ChannelValue& value : outbox_.allValues())
        publishRetained(channelTopics_[value.channel], value.text, 0);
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

// A connection that failed or broke: tried again after a wait.
void Publisher::lost(int code) {
    const int error = errno;
    if (!refused_) {
        tell((up_ ? "connection lost (" : "cannot connect (") + reason(code, error) +
             "); trying again");
    }
    linked_ = up_ = false;
    nextTry_ = Clock::now() + retryWait_.afterFailure();
}

void Publisher::publishDue() {
    for (const bool connected : outbox_.deviceChanges())
        publishRetained(topics_.device(), connected ? kDeviceConnected : kDeviceGone, 1);
    if (Clock::now() - valuesSent_ >= kValueInterval) {
        for (const ChannelValue& value : outbox_.changedValues())
            publishRetained(channelTopics_[value.channel], value.text, 0);
        valuesSent_ = Clock::now();
    }
    while (risesInFlight_.size() < kRisesInFlight) {
        std::optional<Rise> rise = outbox_.nextRise();
        if (!rise) break;
        const int id =
            publish(riseTopic_, risePayload(rise->number, rise->channel, rise->time), 1, false);
        if (id < 0) {
            outbox_.sendAgainFirst(std::move(*rise));
            break;
        }
        risesInFlight_.insert(id);
    }
}

int Publisher::publishRetained(const std::string& topic, const std::string& payload, int qos) {
    return publish(topic, payload, qos, true);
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
            offlineId_ = publishRetained(topics_.status(), kOffline, 1);
            offlineSent = true;
        }
        if (corked_) cork(false);
        if (exchange(kConnectStepMilliseconds) != MOSQ_ERR_SUCCESS) return;
    }
    if (!offlineTaken_) return;
    mosquitto_disconnect(client_);
    exchange(kConnectStepMilliseconds);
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

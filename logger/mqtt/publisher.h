// Publishes what the outbox holds to the broker, on a thread of its own
// that alone talks to the network: it connects, says online (and leaves
// the last will to say offline), publishes on every connect all that is
// retained, sends the rises with QoS 1 as the broker takes them, connects
// again after a loss, and tells the user each change of its state once.
#pragma once

#include <chrono>
#include <set>
#include <string>
#include <thread>

#include "acquisition/stop_event.h"
#include "formats/channels.h"
#include "logger/events.h"
#include "logger/mqtt/mqtt_options.h"
#include "logger/mqtt/outbox.h"
#include "logger/mqtt/retry_wait.h"
#include "logger/mqtt/topics.h"

struct mosquitto;

namespace tessivane {

class Publisher {
public:
    Publisher(const MqttOptions& options, const std::string& device, Outbox& outbox,
              Events& events);
    ~Publisher();
    Publisher(const Publisher&) = delete;
    Publisher& operator=(const Publisher&) = delete;

    // Takes the credentials and the certificate authority; returns what
    // makes them unusable, or "".
    std::string prepare();
    void start();
    // Sends what it can and says offline, within about half a second.
    void stop();

private:
    using Clock = std::chrono::steady_clock;

    void run();
    void turn();
    void awaitTurn();
    int exchange(int milliseconds);
    void cork(bool on);
    // The message's id, or -1 if the library refused it.
    int publish(const std::string& topic, const std::string& payload, int qos, bool retain);
    void connect();
    void connected(int code);
    void published(int messageId);
    void lost(int code);
    void publishDue();
    // The message's id, or -1.
    int publishRetained(const std::string& topic, const std::string& payload, int qos);
    void sayOffline();
    void tellQueue();
    void tell(const std::string& problem);
    std::string reason(int code, int error) const;

    const MqttOptions& options_;
    const std::string device_;
    const Topics topics_;
    // Made once: a second's values and every rise use them.
    std::string channelTopics_[kLastChannel + 1];
    const std::string riseTopic_;
    const std::string address_;
    Outbox& outbox_;
    Events& events_;
    mosquitto* client_ = nullptr;
    std::thread thread_;
    StopEvent stop_;

    // Used by the publisher's thread alone (the library's callbacks run
    // in it too).
    bool linked_ = false;  // a connection is up or under way
    bool up_ = false;      // the broker accepted it
    bool corked_ = false;  // the turn's messages held to leave together
    bool refused_ = false;
    RetryWait retryWait_;
    Clock::time_point nextTry_;
    Clock::time_point connectStarted_;
    Clock::time_point valuesSent_;
    std::set<int> risesInFlight_;  // message ids
    int offlineId_ = -1;
    bool offlineTaken_ = false;
    std::string libraryError_;  // the library's last error, for TLS failures
    std::string told_;
    unsigned long droppedTold_ = 0;
    bool queueFullTold_ = false;
};

}  // namespace tessivane

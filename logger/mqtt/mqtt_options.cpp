#include "logger/mqtt/mqtt_options.h"

#include <mosquitto.h>

#include "logger/mqtt/topics.h"

namespace tessivane {

void addMqttOptions(CLI::App& app, MqttOptions& options) {
    app.add_option("--mqtt", options.url, "publish to this MQTT broker")
        ->type_name("mqtt[s]://HOST[:PORT]")
        ->check([&options](const std::string& url) {
            const std::string problem = parseBrokerAddress(url, options.broker);
            return problem.empty() ? problem : "the broker's address " + problem;
        });
    app.add_option("--mqtt-topic", options.topicPrefix,
                   "the topics' first part (default: tessivane/DEVICE)")
        ->type_name("PREFIX");
    app.add_option("--mqtt-auth", options.credentialsPath,
                   "the broker's USERNAME:PASSWORD, in a file only its owner may read")
        ->type_name("FILE");
    app.add_option("--mqtt-ca", options.caPath,
                   "certificate authority for mqtts:// (default: the system's)")
        ->type_name("FILE");
    app.add_flag("--mqtt-discovery", options.discovery,
                 "also publish Home Assistant discovery configs for the 30 channels");
    app.add_option("--mqtt-queue", options.queueLength,
                   "rises kept while the broker is away; more are counted, not sent")
        ->type_name("N")
        ->capture_default_str()
        ->check(CLI::Range(1, 10000000));
}

std::string completeMqttOptions(MqttOptions& options, const std::string& device) {
    const bool any = !options.topicPrefix.empty() || !options.credentialsPath.empty() ||
                     !options.caPath.empty() || options.discovery;
    if (options.url.empty()) return any ? "the --mqtt-... options need --mqtt" : "";
    if (!options.caPath.empty() && !options.broker.tls) return "--mqtt-ca needs an mqtts:// broker";
    if (options.topicPrefix.empty()) options.topicPrefix = "tessivane/" + device;
    if (mosquitto_pub_topic_check(Topics(options.topicPrefix).status().c_str()) !=
            MOSQ_ERR_SUCCESS ||
        mosquitto_validate_utf8(options.topicPrefix.data(),
                                static_cast<int>(options.topicPrefix.size())) != MOSQ_ERR_SUCCESS)
        return "--mqtt-topic: a prefix is UTF-8 without '+' or '#'";
    return "";
}

}  // namespace tessivane

/*
 * Declares the MQTT options and completes them once they are parsed. The order is addMqttOptions,
 * the parse, then completeMqttOptions, which relies on the broker address that the parse filled
 * in. Problems come back as text for the caller to report.
 */
#include "logger/mqtt/mqtt_options.h"

#include <mosquitto.h>
#include <unistd.h>

#include <climits>

#include "formats/device_name.h"
#include "logger/mqtt/topics.h"

namespace tessivane {

namespace {

bool validTopic(const std::string& topic) {
    return mosquitto_pub_topic_check(topic.c_str()) == MOSQ_ERR_SUCCESS &&
           mosquitto_validate_utf8(topic.data(), static_cast<int>(topic.size())) ==
               MOSQ_ERR_SUCCESS;
}

}  // namespace

// The app keeps references to the fields of options, so options must outlive the parse.
void addMqttOptions(CLI::App& app, MqttOptions& options) {
    app.add_option("--mqtt", options.url, "publish to this MQTT broker")
        ->type_name("mqtt[s]://HOST[:PORT]")
        ->check([&options](const std::string& url) {
            // The check also does the work: it fills options.broker while parsing. An empty result
            // tells CLI11 that the value is good.
            const std::string problem = parseBrokerAddress(url, options.broker);
            return problem.empty() ? problem : "the broker's address " + problem;
        });
    app.add_option("--mqtt-topic", options.topicPrefix,
                   "the topics' first part (default: tessivane/HOST/DEVICE, HOST this "
                   "machine's name)")
        ->type_name("PREFIX");
    app.add_option("--mqtt-auth", options.credentialsPath,
                   "the broker's USERNAME:PASSWORD, in a file only its owner may read")
        ->type_name("FILE");
    app.add_option("--mqtt-ca", options.caPath,
                   "certificate authority for mqtts:// (default: the system's)")
        ->type_name("FILE");
    app.add_flag("--mqtt-discovery", options.discovery,
                 "also publish Home Assistant discovery configs: the 30 channels, the rises, "
                 "the device's connection");
    app.add_option("--mqtt-discovery-prefix", options.discoveryPrefix,
                   "the discovery topics' first part, as Home Assistant is set up")
        ->type_name("PREFIX")
        ->capture_default_str();
    app.add_option("--mqtt-queue", options.queueLength,
                   "rises kept while the broker is away; more are counted, not sent")
        ->type_name("N")
        ->capture_default_str()
        ->check(CLI::Range(1, 10000000));
}

std::string completeMqttOptions(MqttOptions& options, const std::string& device,
                                const std::string& host) {
    // The discovery prefix and the queue length have defaults, so their values do not tell whether
    // they were given; they are not counted.
    const bool any = !options.topicPrefix.empty() || !options.credentialsPath.empty() ||
                     !options.caPath.empty() || options.discovery;
    if (options.url.empty()) return any ? "the --mqtt-... options need --mqtt" : "";
    if (!options.caPath.empty() && !options.broker.tls) return "--mqtt-ca needs an mqtts:// broker";
    // Set before the test below, so that the default made from host and device is tested too.
    if (options.topicPrefix.empty()) options.topicPrefix = "tessivane/" + host + "/" + device;
    if (!validTopic(Topics(options.topicPrefix).status()))
        return "--mqtt-topic: a prefix is UTF-8 without '+' or '#'";
    // The empty prefix needs its own test, since "/x" is a valid topic.
    if (options.discoveryPrefix.empty() || !validTopic(options.discoveryPrefix + "/x"))
        return "--mqtt-discovery-prefix: a prefix is UTF-8 without '+' or '#'";
    options.hostName = host;
    // A broker closes the older of two connections with the same client id, so each running logger
    // needs its own.
    options.clientId = "tessivane-" + host + "-" + device;
    return "";
}

std::string topicHostName() {
    // gethostname may leave a cut name unterminated; the zeroed last byte, kept out of its reach,
    // ends it.
    char name[HOST_NAME_MAX + 1] = {};
    if (gethostname(name, sizeof name - 1) != 0 || name[0] == '\0') return "localhost";
    return fittedName(name);
}

}  // namespace tessivane

/*
 * Parses the YAML file, checks it strictly against the few keys handled here and copies its values
 * into a WebConfig. Every problem goes through refuse as an exception, so a caller never gets a
 * half-read configuration. The TLS section is read before the users, and the rule that ties the
 * two together is checked last, when both are known.
 */
#include "logger/metrics/web_config.h"

#include <yaml-cpp/yaml.h>

#include <cctype>
#include <cstdlib>
#include <stdexcept>

namespace tessivane {

namespace {

// Being noreturn, it lets clientAuthOf end in a call to it without returning a value.
[[noreturn]] void refuse(const std::string& why) { throw std::runtime_error(why); }

// Each key of the mapping must be one of known; the exporter toolkit's
// other keys are refused as not understood here, so that none is ignored.
void checkKeys(const YAML::Node& node, const std::string& where,
               std::initializer_list<const char*> known) {
    // where is empty for the top level or a prefix that ends in a dot, which is cut off here:
    // "tls_server_config." is reported as "tls_server_config".
    if (!node.IsMap())
        refuse((where.empty() ? "the file" : where.substr(0, where.size() - 1)) +
               " is not a mapping of keys to values");
    for (const auto& entry : node) {
        const std::string key = entry.first.as<std::string>();
        bool found = false;
        for (const char* name : known) found = found || key == name;
        if (found) continue;
        std::string names;
        for (const char* name : known) names += std::string(names.empty() ? "" : ", ") + name;
        refuse("the key " + where + key + " is not understood here (understood: " + names + ")");
    }
}

// Returns "" only for an absent key. A key that is present with an empty value, a list or a
// mapping is refused, so callers can take "" to mean not set.
std::string text(const YAML::Node& node, const char* key, const std::string& where) {
    const YAML::Node value = node[key];
    if (!value) return "";
    if (!value.IsScalar() || value.Scalar().empty()) refuse(where + key + " is not a file name");
    return value.Scalar();
}

// An absent client_auth_type arrives as "" and means the same as NoClientCert.
ClientAuth clientAuthOf(const std::string& name) {
    if (name.empty() || name == "NoClientCert") return ClientAuth::None;
    if (name == "VerifyClientCertIfGiven") return ClientAuth::VerifyIfGiven;
    if (name == "RequireAndVerifyClientCert") return ClientAuth::RequireAndVerify;
    if (name == "RequestClientCert" || name == "RequireAnyClientCert")
        refuse("client_auth_type " + name +
               " takes a client certificate without verifying it, which proves nothing; use "
               "RequireAndVerifyClientCert or VerifyClientCertIfGiven");
    refuse("client_auth_type " + name +
           " is none of NoClientCert, VerifyClientCertIfGiven, RequireAndVerifyClientCert");
}

void readTls(const YAML::Node& node, WebConfig& config) {
    const std::string where = "tls_server_config.";
    checkKeys(node, "tls_server_config.",
              {"cert_file", "key_file", "client_ca_file", "client_auth_type", "min_version"});
    config.certFile = text(node, "cert_file", where);
    config.keyFile = text(node, "key_file", where);
    // Once past this test certFile is not empty, so config.tls() is true whenever readTls returns.
    if (config.certFile.empty() || config.keyFile.empty())
        refuse("tls_server_config needs both cert_file and key_file");
    config.clientCaFile = text(node, "client_ca_file", where);
    const YAML::Node auth = node["client_auth_type"];
    config.clientAuth = clientAuthOf(auth ? auth.as<std::string>() : "");
    // A type other than None can only come from a key that is present, so auth can be converted
    // again for the message.
    if (config.clientAuth != ClientAuth::None && config.clientCaFile.empty())
        refuse("client_auth_type " + auth.as<std::string>() +
               " needs client_ca_file, the authority that signs the clients' certificates");
    const YAML::Node version = node["min_version"];
    const std::string minimum = version ? version.as<std::string>() : "TLS12";
    if (minimum == "TLS10" || minimum == "TLS11")
        refuse("min_version " + minimum + " is too weak: TLS12 at least");
    if (minimum != "TLS12" && minimum != "TLS13")
        refuse("min_version " + minimum + " is neither TLS12 nor TLS13");
    config.tls13Only = minimum == "TLS13";
}

// "$2b$12$" and 53 characters: bcrypt, of cost 10 at least.
void checkHash(const std::string& user, const std::string& hash) {
    // The size is tested first, which keeps the indexes in range. In "$2b$12$" the cost's digits
    // are at 4 and 5, and the dollar signs at 0, 3 and 6.
    const bool bcrypt = hash.size() == 60 && hash[0] == '$' && hash[1] == '2' &&
                        (hash[2] == 'a' || hash[2] == 'b' || hash[2] == 'y') && hash[3] == '$' &&
                        hash[6] == '$' && std::isdigit(static_cast<unsigned char>(hash[4])) &&
                        std::isdigit(static_cast<unsigned char>(hash[5]));
    if (!bcrypt) refuse("basic_auth_users." + user + " is not a bcrypt hash ($2b$, $2y$ or $2a$)");
    // The cost is known to be two digits by now: "09" gives 9 and is refused, "10" passes.
    if (std::atoi(hash.substr(4, 2).c_str()) < 10)
        refuse("basic_auth_users." + user + "'s bcrypt cost " + hash.substr(4, 2) +
               " is too weak: 10 at least");
}

}  // namespace

WebConfig readWebConfig(const std::string& path) {
    YAML::Node root;
    try {
        root = YAML::LoadFile(path);
    } catch (const YAML::BadFile&) {
        refuse("cannot be read");
    } catch (const YAML::Exception& error) {
        // yaml-cpp counts lines from 0, people from 1.
        refuse("is not YAML: " + error.msg + " (line " + std::to_string(error.mark.line + 1) + ")");
    }
    WebConfig config;
    // An empty file gives the defaults: plain HTTP without users.
    if (root.IsNull()) return config;
    // Conversions with as() throw YAML exceptions, which are reworded below. What refuse throws is
    // a plain std::runtime_error, which that handler does not catch, so its message reaches the
    // caller as it is.
    try {
        checkKeys(root, "", {"tls_server_config", "basic_auth_users"});
        if (root["tls_server_config"]) readTls(root["tls_server_config"], config);
        if (const YAML::Node users = root["basic_auth_users"]) {
            if (!users.IsMap()) refuse("basic_auth_users is not a mapping of users to hashes");
            for (const auto& user : users) {
                const std::string name = user.first.as<std::string>();
                // A value that is not a scalar becomes "", which checkHash then refuses as no
                // bcrypt hash.
                const std::string hash = user.second.IsScalar() ? user.second.Scalar() : "";
                checkHash(name, hash);
                // Basic auth joins name and password with a colon and splits at the first one, so
                // a name that holds a colon could never match.
                if (name.empty() || name.find(':') != std::string::npos)
                    refuse("basic_auth_users: a user name is empty or holds ':'");
                config.users[name] = hash;
            }
        }
    } catch (const YAML::Exception& error) {
        refuse("holds an unexpected value: " + error.msg);
    }
    // Checked after both sections, so the order of the keys in the file does not matter.
    if (!config.users.empty() && !config.tls())
        refuse("basic_auth_users without tls_server_config would send passwords in the clear");
    return config;
}

}  // namespace tessivane

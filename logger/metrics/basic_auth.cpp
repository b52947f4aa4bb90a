/*
 * Checks a Basic authorization header against the configured users. The header is split into user
 * and password, and a digest of the pair is looked up among those already verified; a pair not
 * found there goes through the slow crypt hash and is added if it matches. The mutex guards the
 * digest set; the user map is const and needs no lock.
 */
#include "logger/metrics/basic_auth.h"

#include <crypt.h>
#include <openssl/crypto.h>
#include <openssl/evp.h>

#include <cstring>
#include <memory>
#include <optional>

namespace tessivane {

namespace {

// The user and password of a header's value, if it is "Basic " and base64.
std::optional<std::pair<std::string, std::string>> credentials(const char* authorization) {
    if (authorization == nullptr || strncasecmp(authorization, "Basic ", 6) != 0) return {};
    std::string encoded(authorization + 6);
    while (!encoded.empty() && encoded.back() == ' ') encoded.pop_back();
    // Padded base64 comes in groups of four characters. The upper limit bounds the work and keeps
    // the cast to int in range.
    if (encoded.empty() || encoded.size() % 4 != 0 || encoded.size() > 4096) return {};
    std::string decoded(encoded.size() / 4 * 3, '\0');
    const int length = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(decoded.data()),
                                       reinterpret_cast<const unsigned char*>(encoded.data()),
                                       static_cast<int>(encoded.size()));
    if (length < 0) return {};
    // EVP_DecodeBlock counts padding as decoded zero bytes, so they are cut off here: "YTo=" gives
    // length 3, less 1 for the padding, which leaves "a:".
    const std::size_t padding = encoded.compare(encoded.size() - 2, 2, "==") == 0 ? 2
                                : encoded.back() == '='                           ? 1
                                                                                  : 0;
    decoded.resize(static_cast<std::size_t>(length) - padding);
    // Split at the first colon, since a password may itself hold colons.
    const std::size_t colon = decoded.find(':');
    if (colon == std::string::npos) return {};
    return std::pair{decoded.substr(0, colon), decoded.substr(colon + 1)};
}

std::string digest(const std::string& user, const std::string& password) {
    // Without the NUL between them, "ab" with "c" and "a" with "bc" would share a digest.
    const std::string both = user + '\0' + password;
    unsigned char out[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    EVP_Digest(both.data(), both.size(), out, &size, EVP_sha256(), nullptr);
    return std::string(reinterpret_cast<char*>(out), size);
}

}  // namespace

bool BasicAuth::allows(const char* authorization) {
    const auto given = credentials(authorization);
    if (!given) return false;
    const auto user = users_.find(given->first);
    if (user == users_.end()) return false;
    const std::string key = digest(given->first, given->second);
    {
        // Released before the hash is computed, so that a slow check does not hold up pairs
        // already verified.
        const std::lock_guard<std::mutex> lock(mutex_);
        if (verified_.count(key) != 0) return true;
    }
    const auto data = std::make_unique<crypt_data>();
    const char* hashed = crypt_r(given->second.c_str(), user->second.c_str(), data.get());
    const std::string& expected = user->second;
    // A failed crypt_r gives null or a short text such as "*0". The lengths must agree before the
    // comparison reads expected.size() bytes.
    if (hashed == nullptr || std::strlen(hashed) != expected.size() ||
        CRYPTO_memcmp(hashed, expected.data(), expected.size()) != 0)
        return false;
    const std::lock_guard<std::mutex> lock(mutex_);
    if (verified_.size() >= 64) verified_.clear();  // bounded: a few users' passwords
    verified_.insert(key);
    return true;
}

}  // namespace tessivane

#include "logger/metrics/basic_auth.h"

#include <crypt.h>
#include <gtest/gtest.h>

#include <string>

namespace tessivane {
namespace {

// A bcrypt hash of the system's crypt, as an operator's tool makes it.
std::string bcrypt(const char* password) {
    char salt[CRYPT_GENSALT_OUTPUT_SIZE];
    EXPECT_NE(crypt_gensalt_rn("$2b$", 10, nullptr, 0, salt, sizeof salt), nullptr);
    crypt_data data{};
    return crypt_r(password, salt, &data);
}

TEST(BasicAuthTest, OnlyAGivenUsersPasswordInABasicHeaderIsLetIn) {
    BasicAuth auth({{"prometheus", bcrypt("s3cret:x")}, {"other", bcrypt("other")}});
    const struct {
        const char* header;
        bool allowed;
    } cases[] = {
        {"Basic cHJvbWV0aGV1czpzM2NyZXQ6eA==", true},  // prometheus:s3cret:x
        {"basic cHJvbWV0aGV1czpzM2NyZXQ6eA==", true},  // the scheme in any case
        {"Basic cHJvbWV0aGV1czpzM2NyZXQ6eA==", true},  // again, from the digest kept
        {"Basic cHJvbWV0aGV1czpzM2NyZXQ=", false},     // prometheus:s3cret
        {"Basic b3RoZXI6czNjcmV0Ong=", false},         // other:s3cret:x
        {"Basic bm9ib2R5OnMzY3JldDp4", false},         // nobody:s3cret:x
        {"Basic cHJvbWV0aGV1cw==", false},             // no colon
        {"Basic !!!!", false},
        {"Basic cHJvbWV0aGV1czpzM2NyZXQ6eA", false},  // not a multiple of four
        {"Bearer cHJvbWV0aGV1czpzM2NyZXQ6eA==", false},
        {"", false},
        {nullptr, false},
        {"Basic b3RoZXI6b3RoZXI=", true},  // other:other
    };
    for (const auto& c : cases)
        EXPECT_EQ(auth.allows(c.header), c.allowed) << (c.header ? c.header : "(none)");
}

}  // namespace
}  // namespace tessivane

// The metrics endpoint's TLS, set up on the OpenSSL context civetweb makes.
#pragma once

#include <string>

#include "logger/metrics/web_config.h"

namespace tessivane {

// Loads the certificate, its key and the clients' authority into context
// (an SSL_CTX), with the versions and client certificates asked for;
// returns "" or why it cannot (OpenSSL's words).
std::string setUpTls(void* context, const WebConfig& config);

}  // namespace tessivane

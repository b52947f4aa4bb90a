#include "logger/metrics/tls_context.h"

#include <openssl/err.h>
#include <openssl/ssl.h>

namespace tessivane {

namespace {

std::string failed(const std::string& what, const std::string& file) {
    char reason[256] = "";
    ERR_error_string_n(ERR_get_error(), reason, sizeof reason);
    ERR_clear_error();
    return what + " " + file + ": " + reason;
}

}  // namespace

std::string setUpTls(void* context, const WebConfig& config) {
    SSL_CTX* ssl = static_cast<SSL_CTX*>(context);
    ERR_clear_error();
    if (SSL_CTX_set_min_proto_version(ssl, config.tls13Only ? TLS1_3_VERSION : TLS1_2_VERSION) != 1)
        return failed("TLS version", config.tls13Only ? "1.3" : "1.2");
    if (SSL_CTX_use_certificate_chain_file(ssl, config.certFile.c_str()) != 1)
        return failed("cert_file", config.certFile);
    if (SSL_CTX_use_PrivateKey_file(ssl, config.keyFile.c_str(), SSL_FILETYPE_PEM) != 1)
        return failed("key_file", config.keyFile);
    if (SSL_CTX_check_private_key(ssl) != 1)
        return failed("key_file", config.keyFile + " does not go with " + config.certFile);
    if (config.clientAuth == ClientAuth::None) {
        SSL_CTX_set_verify(ssl, SSL_VERIFY_NONE, nullptr);
        return "";
    }
    // The authority's name is not sent with the certificate request: in the
    // context civetweb makes, OpenSSL 3 sent the list empty, which Go's TLS
    // (Prometheus's) refuses. A client sends the certificate it was given.
    if (SSL_CTX_load_verify_locations(ssl, config.clientCaFile.c_str(), nullptr) != 1)
        return failed("client_ca_file", config.clientCaFile);
    SSL_CTX_set_verify(ssl,
                       config.clientAuth == ClientAuth::RequireAndVerify
                           ? SSL_VERIFY_PEER | SSL_VERIFY_FAIL_IF_NO_PEER_CERT
                           : SSL_VERIFY_PEER,
                       nullptr);
    return "";
}

}  // namespace tessivane

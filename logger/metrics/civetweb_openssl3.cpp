// Debian 12's civetweb (1.15) loads OpenSSL at run time, by the names of
// its development links (libssl.so, libcrypto.so: there only with
// libssl-dev), and asks it for SSL_get_peer_certificate, which OpenSSL 3
// has only as a macro for SSL_get1_peer_certificate. Not found, that
// pointer stays null, and civetweb calls it on every TLS connection: a
// crash. So this program's own dlopen, which comes before the C library's
// for civetweb's calls, answers those two names with this program itself,
// whose symbols are the OpenSSL it is linked with and the old function,
// exported; it passes every other file on as it is. Linked into
// tessivane-log itself, so that the executable exports them.
#include <dlfcn.h>
#include <openssl/ssl.h>

#include <cstring>

extern "C" void* dlopen(const char* file, int mode) noexcept {
    static const auto open =
        reinterpret_cast<void* (*)(const char*, int)>(dlvsym(RTLD_NEXT, "dlopen", "GLIBC_2.34"));
    if (file != nullptr &&
        (std::strcmp(file, "libssl.so") == 0 || std::strcmp(file, "libcrypto.so") == 0))
        file = nullptr;  // the program and what it was linked with
    return open(file, mode);
}

// The same function under its old name: both hand over a reference that
// the caller frees.
#undef SSL_get_peer_certificate
extern "C" X509* SSL_get_peer_certificate(const SSL* ssl) { return SSL_get1_peer_certificate(ssl); }

// Debian 12's civetweb (1.15) loads OpenSSL at run time, by the names of
// its development links (libssl.so, libcrypto.so: there only with
// libssl-dev), and asks it for SSL_get_peer_certificate, which OpenSSL 3
// has only as a macro for SSL_get1_peer_certificate (the same function
// under its new name: both hand over a reference the caller frees). Not
// found, that pointer stays null, and civetweb calls it on every TLS
// connection: a crash. This program's own dlopen and dlsym come before the
// C library's for civetweb's calls: they give the OpenSSL this program is
// linked with, and the new name for the old, and pass everything else on
// as it is. Linked into tessivane-log itself, so that the executable
// exports them.
#include <dlfcn.h>
#include <openssl/opensslv.h>

#include <cstring>
#include <string>

namespace {

template <typename Function>
Function systems(const char* name) {
    return reinterpret_cast<Function>(dlvsym(RTLD_NEXT, name, "GLIBC_2.34"));
}

#define TESSIVANE_TEXT(x) #x
#define TESSIVANE_MAJOR(x) TESSIVANE_TEXT(x)
const std::string kMajor = "." TESSIVANE_MAJOR(OPENSSL_VERSION_MAJOR);

}  // namespace

extern "C" void* dlopen(const char* file, int mode) noexcept {
    static const auto open = systems<void* (*)(const char*, int)>("dlopen");
    if (file != nullptr &&
        (std::strcmp(file, "libssl.so") == 0 || std::strcmp(file, "libcrypto.so") == 0))
        return open((file + kMajor).c_str(), mode);
    return open(file, mode);
}

extern "C" void* dlsym(void* __restrict handle, const char* __restrict name) noexcept {
    static const auto look = systems<void* (*)(void*, const char*)>("dlsym");
    if (std::strcmp(name, "SSL_get_peer_certificate") == 0) name = "SSL_get1_peer_certificate";
    return look(handle, name);
}

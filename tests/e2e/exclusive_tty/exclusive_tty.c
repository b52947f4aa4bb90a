/* Preloaded into the Wine server, the process that opens the device a COM
 * port names. Windows lets one program at a time open a COM port and
 * answers a second with access denied; Wine lets both open it. This makes
 * every terminal the server opens exclusive (TIOCEXCL, which root
 * ignores), and answers an open refused for that reason (EBUSY) the way
 * Windows does (EACCES, which Wine reports as access denied). The server's
 * close of a terminal (the port's last handle closed, or its process gone)
 * ends exclusive mode, as Windows frees the port then: a pseudo-terminal
 * whose other end stays open would keep it. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <stdarg.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

static int exclusive(int fd) {
    if (fd >= 0 && isatty(fd))
        ioctl(fd, TIOCEXCL);
    else if (fd < 0 && errno == EBUSY)
        errno = EACCES;
    return fd;
}

static mode_t mode_argument(int flags, va_list arguments) {
    return (flags & (O_CREAT | O_TMPFILE)) ? va_arg(arguments, mode_t) : 0;
}

#define OPEN_AT(name)                                                                      \
    int name(int dir, const char* path, int flags, ...) {                                  \
        static int (*next)(int, const char*, int, mode_t);                                 \
        va_list arguments;                                                                 \
        va_start(arguments, flags);                                                        \
        const mode_t mode = mode_argument(flags, arguments);                               \
        va_end(arguments);                                                                 \
        if (!next) next = (int (*)(int, const char*, int, mode_t))dlsym(RTLD_NEXT, #name); \
        return exclusive(next(dir, path, flags, mode));                                    \
    }

#define OPEN(name)                                                                    \
    int name(const char* path, int flags, ...) {                                      \
        static int (*next)(const char*, int, mode_t);                                 \
        va_list arguments;                                                            \
        va_start(arguments, flags);                                                   \
        const mode_t mode = mode_argument(flags, arguments);                          \
        va_end(arguments);                                                            \
        if (!next) next = (int (*)(const char*, int, mode_t))dlsym(RTLD_NEXT, #name); \
        return exclusive(next(path, flags, mode));                                    \
    }

OPEN(open)
OPEN(open64)
OPEN_AT(openat)
OPEN_AT(openat64)

int close(int fd) {
    static int (*next)(int);
    if (!next) next = (int (*)(int))dlsym(RTLD_NEXT, "close");
    if (isatty(fd)) ioctl(fd, TIOCNXCL);
    return next(fd);
}

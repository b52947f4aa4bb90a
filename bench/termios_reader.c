/* The plainest reader of the device's line, as the yardstick of
 * bench/logger_benchmark.py: the tty raw at 9600 8N1, blocking reads that
 * the terminal completes only once a whole framed record (17 bytes) has
 * arrived (VMIN 17, VTIME 0), records framed by the same rule as the
 * program's (skip to a form feed, take the 16 bytes behind it). Prints the
 * number of records on SIGTERM or at the end of the line. */
#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <string.h>
#include <termios.h>
#include <unistd.h>

static volatile sig_atomic_t stopped;

static void stop(int signal) {
    (void)signal;
    stopped = 1;
}

static int open_line(const char* path) {
    int fd = open(path, O_RDONLY | O_NOCTTY);
    struct termios settings;
    if (fd < 0 || tcgetattr(fd, &settings) != 0) return -1;
    cfmakeraw(&settings);
    cfsetispeed(&settings, B9600);
    cfsetospeed(&settings, B9600);
    settings.c_cc[VMIN] = 17;
    settings.c_cc[VTIME] = 0;
    return tcsetattr(fd, TCSANOW, &settings) == 0 ? fd : -1;
}

int main(int argc, char** argv) {
    struct sigaction action;
    memset(&action, 0, sizeof action);
    action.sa_handler = stop;
    sigaction(SIGTERM, &action, NULL);
    int fd = argc == 2 ? open_line(argv[1]) : -1;
    if (fd < 0) {
        fprintf(stderr, "usage: termios_reader TTY\n");
        return 2;
    }
    unsigned long records = 0;
    int taken = -1; /* bytes of the record so far; -1 while looking for its start */
    char buffer[4096];
    while (!stopped) {
        ssize_t n = read(fd, buffer, sizeof buffer);
        if (n <= 0) break;
        for (ssize_t i = 0; i < n; ++i) {
            if (taken < 0) {
                if (buffer[i] == '\f') taken = 0;
            } else if (++taken == 16) {
                ++records;
                taken = -1;
            }
        }
    }
    printf("%lu\n", records);
    return 0;
}

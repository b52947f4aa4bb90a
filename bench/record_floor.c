/* The least a device simulator at record pace can do, as the yardstick of
 * bench/many_devices.py (--baseline-devsim build/native/bench/record_floor):
 * a raw pty, its path printed, then, once a reader has opened it, a record
 * made in advance written whole at each record's moment on the line's clock
 * (17 bytes at 9600 8N1), sleeping to that moment in between. Arguments are
 * taken and ignored, so that it starts where the simulator does. SIGTERM
 * ends it. */
#define _GNU_SOURCE
#include <fcntl.h>
#include <poll.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#define CHANNELS 30
#define RECORD_BYTES 17
/* A second of records for each channel, sent in turn over and over. */
#define MADE_RECORDS (56 * CHANNELS)
/* 10 bits at 9600 baud: 1e10 / 9600 ns = 3125000 / 3 ns a byte. */
#define BYTE_NS_NUMERATOR 3125000
#define BYTE_NS_DENOMINATOR 3
#define NS_PER_SECOND 1000000000LL

static char records[MADE_RECORDS][RECORD_BYTES + 1];

static void make_records(void) {
    int hundredths[CHANNELS];
    srand(1);
    for (int channel = 0; channel < CHANNELS; ++channel) hundredths[channel] = rand() % 10001;
    for (int i = 0; i < MADE_RECORDS; ++i) {
        const int channel = i % CHANNELS;
        int value = hundredths[channel] + rand() % 301 - 150;
        value = value < 0 ? 0 : value > 10000 ? 10000 : value;
        hundredths[channel] = value;
        snprintf(records[i], sizeof records[i], "\fUTIL %02d  %4d.%02d", channel + 1, value / 100,
                 value % 100);
    }
}

static int open_pty(void) {
    const int fd = posix_openpt(O_RDWR | O_NOCTTY);
    if (fd < 0 || grantpt(fd) != 0 || unlockpt(fd) != 0) return -1;
    struct termios settings;
    if (tcgetattr(fd, &settings) != 0) return -1;
    cfmakeraw(&settings);
    settings.c_cflag |= CLOCAL | CREAD;
    cfsetispeed(&settings, B9600);
    cfsetospeed(&settings, B9600);
    if (tcsetattr(fd, TCSANOW, &settings) != 0) return -1;
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
    /* Opened and closed once, the master reports POLLHUP until a reader opens it. */
    close(open(ptsname(fd), O_RDWR | O_NOCTTY | O_NONBLOCK));
    return fd;
}

static void wait_for_reader(int fd) {
    for (;;) {
        struct pollfd master = {fd, 0, 0};
        if (poll(&master, 1, 0) >= 0 && !(master.revents & POLLHUP)) return;
        usleep(5000);
    }
}

int main(void) {
    make_records();
    const int fd = open_pty();
    if (fd < 0) {
        perror("record_floor: pty");
        return 1;
    }
    printf("%s\n", ptsname(fd));
    fflush(stdout);
    wait_for_reader(fd);
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    const int64_t anchor = now.tv_sec * NS_PER_SECOND + now.tv_nsec;
    for (uint64_t sent = 1;; ++sent) {
        const int64_t due =
            anchor + (int64_t)(sent * RECORD_BYTES) * BYTE_NS_NUMERATOR / BYTE_NS_DENOMINATOR;
        const struct timespec at = {due / NS_PER_SECOND, due % NS_PER_SECOND};
        while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &at, NULL) != 0) continue;
        /* A full pty (a reader that stopped) drops the record, as a line would. */
        if (write(fd, records[sent % MADE_RECORDS], RECORD_BYTES) < 0) continue;
    }
}

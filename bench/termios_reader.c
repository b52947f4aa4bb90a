/* The plainest reader of the device's line, as the yardstick of
 * bench/logger_benchmark.py: the tty raw at 9600 8N1, blocking reads that
 * the terminal completes only once a whole framed record (17 bytes) has
 * arrived (VMIN 17, VTIME 0), records framed by the same rule as the
 * program's (skip to a form feed, take the 16 bytes behind it). Given a log
 * path too, it appends the same 22-byte line for each rise as the program
 * does with logging on (channels 0 to 30, strictly above the channel's
 * previous value, after its first two readings), one write a line, stamped
 * with the local time read once a record. Prints the number of records on
 * SIGTERM or at the end of the line. */
#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#define LAST_CHANNEL 30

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

static struct {
    float last;
    int readings;
} channels[LAST_CHANNEL + 1];

/* The record's 16 characters: the channel at 5-6, the value at 9-15. */
static void log_if_rise(int log, const char* record) {
    char field[8] = {record[5], record[6], 0};
    const int channel = atoi(field);
    if (channel < 0 || channel > LAST_CHANNEL) return;
    memcpy(field, record + 9, 7);
    const float value = strtof(field, NULL);
    const int rise = value > channels[channel].last && channels[channel].readings >= 2;
    channels[channel].last = value;
    if (channels[channel].readings < 2) ++channels[channel].readings;
    if (!rise) return;
    const time_t now = time(NULL);
    struct tm local;
    localtime_r(&now, &local);
    char line[23];
    snprintf(line, sizeof line, "%02d %02d:%02d:%02d %02d/%02d/%02d\r\n", channel, local.tm_hour,
             local.tm_min, local.tm_sec, local.tm_mon + 1, local.tm_mday, local.tm_year % 100);
    if (write(log, line, 22) != 22) stopped = 1;
}

int main(int argc, char** argv) {
    struct sigaction action;
    memset(&action, 0, sizeof action);
    action.sa_handler = stop;
    sigaction(SIGTERM, &action, NULL);
    const int fd = argc == 2 || argc == 3 ? open_line(argv[1]) : -1;
    const int log = argc == 3 ? open(argv[2], O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644) : -1;
    if (fd < 0 || (argc == 3 && log < 0)) {
        fprintf(stderr, "usage: termios_reader TTY [LOG]\n");
        return 2;
    }
    unsigned long records = 0;
    int taken = -1; /* bytes of the record so far; -1 while looking for its start */
    char record[16];
    char buffer[4096];
    while (!stopped) {
        ssize_t n = read(fd, buffer, sizeof buffer);
        if (n <= 0) break;
        for (ssize_t i = 0; i < n; ++i) {
            if (taken < 0) {
                if (buffer[i] == '\f') taken = 0;
            } else {
                record[taken] = buffer[i];
                if (++taken < 16) continue;
                ++records;
                taken = -1;
                if (log >= 0) log_if_rise(log, record);
            }
        }
    }
    printf("%lu\n", records);
    return 0;
}

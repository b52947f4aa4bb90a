"""Generates event logs and readings files for the report's tests and benchmark.

The log has busy and quiet channels, a daily rhythm and a quiet night, lines in
time order with CR LF; generate_log returns the rises per channel and hour of
the day and per channel and hour of the span, to check the page against.
"""
import argparse
import datetime
import random

CHANNELS = 31


def _hour_weight(hour):
    return 0.05 if hour < 6 else 1.0 + (hour % 7) * 0.3


def generate_log(path, days, lines_per_day, seed=1, start=datetime.date(2026, 3, 1), junk=()):
    """Writes the log; junk lines go after line numbers given in junk."""
    rng = random.Random(seed)
    channel_weights = [(c % 5 + 1) ** 2 if c % 11 else 0.2 for c in range(CHANNELS)]
    hour_weights = [_hour_weight(h) for h in range(24)]
    by_hour = [[0] * 24 for _ in range(CHANNELS)]
    by_span_hour = [[0] * (24 * days) for _ in range(CHANNELS)]
    junk = set(junk)
    written = 0
    with open(path, "wb") as log:
        for day in range(days):
            date = (start + datetime.timedelta(days=day)).strftime("%m/%d/%y")
            hours = rng.choices(range(24), hour_weights, k=lines_per_day)
            seconds = sorted(h * 3600 + rng.randrange(3600) for h in hours)
            channels = rng.choices(range(CHANNELS), channel_weights, k=lines_per_day)
            out = []
            for second, channel in zip(seconds, channels):
                hour = second // 3600
                by_hour[channel][hour] += 1
                by_span_hour[channel][day * 24 + hour] += 1
                out.append("%02d %02d:%02d:%02d %s\r\n" % (channel, hour, second // 60 % 60, second % 60, date))
                written += 1
                if written in junk:
                    out.append("not a log line\r\n")
            log.write("".join(out).encode("ascii"))
    return by_hour, by_span_hour


READINGS_HEADER = "time,channel,value_text,value\r\n"


def generate_readings(path, start, seconds, gap, channels=(0, 5, 31)):
    """Writes a reading per channel every second, none in the gap (from, to) seconds."""
    with open(path, "w", newline="") as out:
        out.write(READINGS_HEADER)
        for second in range(seconds):
            if gap[0] <= second < gap[1]:
                continue
            when = (start + datetime.timedelta(seconds=second)).strftime("%Y-%m-%dT%H:%M:%S.000+01:00")
            for channel in channels:
                value = (second % 600) / 10 + channel
                out.write('%s,%d,"%7.2f",%.2f\r\n' % (when, channel, value, value))


def generate_capture(path, start, seconds, away=None, channels=30, records_per_second=56):
    """Writes what tessivane-log --readings writes from a device at the line's
    rate: the channels in turn, none while the device is away (from, to) seconds."""
    with open(path, "w", newline="") as out:
        out.write(READINGS_HEADER)
        for record in range(int(seconds * records_per_second)):
            second = record / records_per_second
            if away and away[0] <= second < away[1]:
                continue
            when = start + datetime.timedelta(seconds=second)
            channel = record % channels + 1
            value = 50 + 40 * ((record // channels) % 20) / 20
            out.write('%s.%03d+01:00,%d,"%7.2f",%.2f\r\n'
                      % (when.strftime("%Y-%m-%dT%H:%M:%S"), when.microsecond // 1000, channel, value, value))


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("path")
    parser.add_argument("--days", type=int, default=365)
    parser.add_argument("--lines-per-day", type=int, default=27400)
    args = parser.parse_args()
    generate_log(args.path, args.days, args.lines_per_day)


if __name__ == "__main__":
    main()

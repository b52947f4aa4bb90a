"""Puts the figures bench/wine/measure.py wrote into docs/performance.md,
between its two markers; the rest of the page is written by hand.

    python3 -m bench.wine.report [--figures JSON]

The working tree's monitor, measured last, is the one judged against the
goals, on the median of its rounds' ratios to the floor of the same round;
the commits measured stand beside it."""

import argparse
import json
import os

from bench import performance_page
from bench.wine import probes

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
BEGIN = "<!-- figures: written by python3 -m bench.wine.report from the measurement -->"
END = "<!-- end of figures -->"
FLOOR_FACTOR = 1.05
LATENCY_P99_GOAL_MS = 5.0
IDLE_GOAL = 0.001
CORE_GOAL = 20e6


def arguments():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--figures", default=os.path.join(ROOT, "build", "perf", "figures.json"))
    parser.add_argument("--doc", default=performance_page.PAGE)
    return parser.parse_args()


def percent(share):
    return f"{share * 100:.3f} %"


def hundredths_of(share):
    return f"{share * 100:.3f}"


def verdict(ok):
    return "met" if ok else "**missed**"


def p(values, fraction):
    return probes.percentile(values, fraction)


def quantiles(values, digits=2):
    return " / ".join(f"{p(values, q):.{digits}f}" for q in (0.5, 0.99)) + \
        f" / {max(values):.{digits}f}"


def spread(values, show, unit=""):
    """The median of the rounds' values and, in brackets, their lowest and
    highest; show writes a number, unit follows the median."""
    return f"{show(probes.median(values))}{unit} ({show(min(values))}–{show(max(values))})"


def times(ratio):
    return f"{ratio:.3f}"


# One figure of one round, and a program's figure in every round.

def cpu(part):
    return lambda r: r["line_cpu"].get(part)


def rate(r):
    return r["fast"]["rate"]


def cpu_per_record(part):
    return lambda r: r["fast"]["cpu_per_record"].get(part)


def painted(fraction):
    return lambda r: p(r["latency"]["painted_ms"], fraction)


def text_set(fraction):
    return lambda r: p(r["latency"]["set_ms"], fraction)


def each_round(program, figure):
    return [figure(r) for r in program["rounds"]]


def ratios(program, floor, figure):
    """The program's figure over the floor's of the same round, each round."""
    return [figure(mine) / figure(its) for mine, its in zip(program["rounds"], floor["rounds"])]


def all_complete(program):
    return all(r["fast"]["complete"] for r in program["rounds"])


def all_painted(program):
    return all(len(r["latency"]["painted_ms"]) == r["latency"]["sent"]
               for r in program["rounds"])


def rows(programs):
    """(figure, one cell per program) for everything measured of each: the
    median of the rounds, their spread in brackets; idle and start once."""
    def over_rounds(figure, show, unit=""):
        def cell(x):
            values = each_round(x, figure)
            return "n/a" if None in values else spread(values, show, unit)
        return [cell(x) for x in programs]

    def once(key, show):
        return [show(x[key]) if key in x else "n/a" for x in programs]

    def us(seconds):
        return f"{seconds * 1e6:.0f}"

    def ms(value):
        return f"{value:.2f}"

    def records(value):
        return f"{value:,.0f}"

    lost = ["" if all_complete(x) else " (lost!)" for x in programs]
    unpainted = ["" if all_painted(x) else " (not all painted!)" for x in programs]
    return [
        ("processor use at the line's rate: the program's process",
         over_rounds(cpu("program"), hundredths_of, " %")),
        ("… its UI thread", over_rounds(cpu("UI thread"), hundredths_of, " %")),
        ("… wineserver beside it", over_rounds(cpu("wineserver"), hundredths_of, " %")),
        ("… the X server beside it", over_rounds(cpu("X server"), hundredths_of, " %")),
        ("records/s sustained, nothing lost",
         [cell + mark for cell, mark in zip(over_rounds(rate, records), lost)]),
        ("processor time a record at full speed, µs: the program's process",
         over_rounds(cpu_per_record("program"), us)),
        ("… wineserver", over_rounds(cpu_per_record("wineserver"), us)),
        ("… the X server", over_rounds(cpu_per_record("X server"), us)),
        ("latency, last byte written → box painted, p50",
         [cell + mark for cell, mark in zip(over_rounds(painted(0.5), ms, " ms"), unpainted)]),
        ("latency, p99",
         [cell + mark for cell, mark in zip(over_rounds(painted(0.99), ms, " ms"), unpainted)]),
        ("latency, last byte written → text set, p50", over_rounds(text_set(0.5), ms, " ms")),
        ("latency, p99", over_rounds(text_set(0.99), ms, " ms")),
        ("processor use, port open, no data", once("idle_port", lambda s: percent(s["program"]))),
        ("… wineserver beside it", once("idle_port", lambda s: percent(s["wineserver"]))),
        ("processor use, no port", once("idle_no_port", lambda s: percent(s["program"]))),
        ("… wineserver beside it", once("idle_no_port", lambda s: percent(s["wineserver"]))),
        ("start → window shown, median of 3",
         once("starts", lambda s: f"{probes.median(s):.2f} s")),
    ]


def figures_table(monitors, floor):
    programs = monitors + [floor]
    lines = ["| figure | " + " | ".join(x["name"] for x in programs) + " |",
             "|---" * (len(programs) + 1) + "|"]
    lines += [f"| {name} | " + " | ".join(cells) + " |" for name, cells in rows(programs)]
    return lines


def goals_table(monitor, floor):
    """The goals, judged on the median of the rounds' ratios to the floor."""
    cpu_ratio = ratios(monitor, floor, cpu("program"))
    rate_ratio = ratios(monitor, floor, rate)
    p50_ratio = ratios(monitor, floor, painted(0.5))
    p99_ratio = ratios(monitor, floor, painted(0.99))
    p99 = each_round(monitor, painted(0.99))
    idle = max(monitor["idle_port"]["program"], monitor["idle_no_port"]["program"])
    med = probes.median
    painted_all = all_painted(monitor)
    return [
        f"| goal, for {monitor['name']} | measured: median (lowest–highest) of the rounds | |",
        "|---|---|---|",
        f"| processor use at the line's rate ≤ {FLOOR_FACTOR} × the floor's | "
        f"{spread(cpu_ratio, times, ' ×')} | {verdict(med(cpu_ratio) <= FLOOR_FACTOR)} |",
        f"| records/s with nothing lost ≥ the floor's | {spread(rate_ratio, times, ' ×')} | "
        f"{verdict(all_complete(monitor) and med(rate_ratio) >= 1)} |",
        f"| latency p50 ≤ {FLOOR_FACTOR} × the floor's | {spread(p50_ratio, times, ' ×')} | "
        f"{verdict(painted_all and med(p50_ratio) <= FLOOR_FACTOR)} |",
        f"| latency p99 ≤ {FLOOR_FACTOR} × the floor's | {spread(p99_ratio, times, ' ×')} | "
        f"{verdict(painted_all and med(p99_ratio) <= FLOOR_FACTOR)} |",
        f"| latency p99 ≤ {LATENCY_P99_GOAL_MS:.0f} ms | {spread(p99, lambda v: f'{v:.2f}', ' ms')} | "
        f"{verdict(painted_all and med(p99) <= LATENCY_P99_GOAL_MS)} |",
        f"| idle (port open, and no port) ≤ {IDLE_GOAL * 100} % | {percent(idle)} | "
        f"{verdict(idle <= IDLE_GOAL)} |",
    ]


def rounds_table(monitors, floor):
    """Each round: the load as each program's round began and each
    monitor's ratios to the floor of that round."""
    lines = ["| round | monitor | load, monitor / floor | processor use | records/s | "
             "latency p50 | latency p99 |",
             "|---|---|---|---|---|---|---|"]
    figures = (cpu("program"), rate, painted(0.5), painted(0.99))
    for number, its in enumerate(floor["rounds"], 1):
        for x in monitors:
            mine = x["rounds"][number - 1]
            cells = [times(figure(mine) / figure(its)) + " ×" for figure in figures]
            lines.append(f"| {number} | {x['name']} | {mine['load'].split()[0]} / "
                         f"{its['load'].split()[0]} | " + " | ".join(cells) + " |")
    return lines


def gains_table(monitors):
    """Each build against the first, round by round: the share of processor
    time at the line's rate it saves, its records/s and its latencies."""
    first = monitors[0]
    lines = [f"| against {first['name']}, median (lowest–highest) of the rounds | "
             "processor use at the line's rate saved | records/s | latency p50 | latency p99 |",
             "|---|---|---|---|---|"]
    for x in monitors[1:]:
        saved = [1 - r for r in ratios(x, first, cpu("program"))]
        lines.append(f"| {x['name']} | {spread(saved, lambda v: f'{v * 100:.0f}', ' %')} | "
                     + " | ".join(spread(ratios(x, first, figure), times, " ×")
                                  for figure in (rate, painted(0.5), painted(0.99))) + " |")
    return lines


def reference_lines(f):
    base, core, plain, clock = f["baseline"], f["core"], f["plain_window"], f["clock"]
    plain_idle = plain["idle"]
    meta = f["meta"]
    return [
        f"- The simplest reader (bench/wine/baseline_reader.py, python3 on the same pty, "
        f"measured once): {percent(base['line_cpu'])} at the line's rate, "
        f"{base['fast']['rate']:,.0f} records/s "
        f"(every record: {base['fast']['complete'] and base['line_complete']}), latency p50 / p99 "
        f"/ max {quantiles(base['latency_ms'], 3)} ms, {percent(base['idle_port'])} idle.",
        "- The plain window (bench/wine/floor/plain_window.cpp: a window and an edit box doing "
        f"nothing): {percent(plain_idle['program'])} idle (wineserver {percent(plain_idle['wineserver'])}), "
        f"shown {probes.median(plain['starts']):.2f} s after its start (median of 3).",
        f"- The core alone (core_benchmark, BM_Reader): {core['reader'] / 1e6:.1f} M records/s "
        f"against {core['byte_scan'] / 1e6:.0f} M for touching every byte "
        f"({verdict(core['reader'] >= CORE_GOAL)}: ≥ 20 M).",
        f"- Clocks: QueryPerformanceCounter at {clock['frequency']:,} Hz, "
        f"{clock['to_monotonic_ms']:.3f} ms off CLOCK_MONOTONIC, "
        + " and ".join(f"{v:.0f} µs" for v in clock["to_raw_us"])
        + f" off CLOCK_MONOTONIC_RAW, drift {clock['drift_ppm']:.2f} ppm, "
        f"each reading ±{clock['uncertainty_us']:.0f} µs.",
        f"- {f['rounds']} interleaved rounds, each of {f['line_records']:,} records at the "
        f"line's rate; idle figures once, over {f['idle_seconds']:.0f} s (one clock tick is "
        f"{0.01 / f['idle_seconds'] * 100:.3f} %).",
        f"- Machine: {meta['cpu']}; Linux {meta['kernel']}; {meta['wine']}; Python "
        f"{meta['python']}; commit {meta['commit']}; {meta['date']}; the run took "
        f"{meta['minutes']:.1f} minutes; load average before / after "
        f"{meta['load_before']} / {meta['load_after']}.",
        f"- Command: `{meta['command']}`, then `python3 -m bench.wine.report`.",
    ]


def block(f):
    monitors, floor = f["monitors"], f["floor"]
    lines = goals_table(monitors[-1], floor) + [""]
    lines += rounds_table(monitors, floor) + [""]
    lines += figures_table(monitors, floor) + [""]
    if len(monitors) > 1:
        lines += gains_table(monitors) + [""]
    lines += reference_lines(f)
    return "\n".join(lines)


def main():
    args = arguments()
    with open(args.figures) as file:
        figures = json.load(file)
    generated = block(figures)
    performance_page.replace_block(BEGIN, END, generated, args.doc)
    print(generated)


if __name__ == "__main__":
    main()

"""Puts the figures bench/wine/measure.py wrote into docs/performance.md,
between its two markers; the rest of the page is written by hand.

    python3 -m bench.wine.report [--figures JSON]

The working tree's monitor, measured last, is the one judged against the
goals; the commits measured stand beside it."""

import argparse
import json
import os

from bench import performance_page
from bench.wine import probes

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
BEGIN = "<!-- figures: written by python3 -m bench.wine.report from the measurement -->"
END = "<!-- end of figures -->"
FLOOR_CPU_FACTOR = 1.05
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


def verdict(ok):
    return "met" if ok else "**missed**"


def p(values, fraction):
    return probes.percentile(values, fraction)


def quantiles(values, digits=2):
    return " / ".join(f"{p(values, q):.{digits}f}" for q in (0.5, 0.99)) + \
        f" / {max(values):.{digits}f}"


def per_record_us(program, name):
    value = program["fast"]["cpu_per_record"].get(name)
    return "n/a" if value is None else f"{value * 1e6:.0f}"


def rows(programs):
    """(figure, one cell per program) for everything measured of each."""
    def cpu(key, part):
        return [percent(x[key][part]) if part in x[key] else "n/a" for x in programs]

    def rate(x):
        return f"{x['fast']['rate']:,.0f}" + ("" if x["fast"]["complete"] else " (lost!)")

    def latency(x, fraction):
        lat = x["latency"]
        return f"{p(lat['painted_ms'], fraction):.2f} ms" + \
            ("" if len(lat["painted_ms"]) == lat["sent"] else " (not all painted!)")

    def or_na(x, key, show):
        return show(x[key]) if key in x else "n/a"

    return [
        ("processor use at the line's rate: the program's process", cpu("line_cpu", "program")),
        ("… its UI thread", cpu("line_cpu", "UI thread")),
        ("… wineserver beside it", cpu("line_cpu", "wineserver")),
        ("… the X server beside it", cpu("line_cpu", "X server")),
        ("records/s sustained, nothing lost", [rate(x) for x in programs]),
        ("processor time a record at full speed, µs: process / wineserver / X server",
         [" / ".join(per_record_us(x, n) for n in ("program", "wineserver", "X server"))
          for x in programs]),
        ("latency, last byte written → box painted, p50", [latency(x, 0.5) for x in programs]),
        ("latency, p99", [latency(x, 0.99) for x in programs]),
        ("processor use, port open, no data", cpu("idle_port", "program")),
        ("… wineserver beside it", cpu("idle_port", "wineserver")),
        ("processor use, no port", [or_na(x, "idle_no_port", lambda s: percent(s["program"]))
                                    for x in programs]),
        ("… wineserver beside it",
         [or_na(x, "idle_no_port", lambda s: percent(s["wineserver"])) for x in programs]),
        ("start → window shown, median of 3",
         [or_na(x, "starts", lambda s: f"{probes.median(s):.2f} s") for x in programs]),
    ]


def figures_table(monitors, floor):
    programs = monitors + [floor]
    lines = ["| figure | " + " | ".join(x["name"] for x in programs) + " |",
             "|---" * (len(programs) + 1) + "|"]
    lines += [f"| {name} | " + " | ".join(cells) + " |" for name, cells in rows(programs)]
    return lines


def goals_table(monitor, floor):
    cpu, floor_cpu = monitor["line_cpu"]["program"], floor["line_cpu"]["program"]
    rate, floor_rate = monitor["fast"]["rate"], floor["fast"]["rate"]
    lat = monitor["latency"]
    p99 = p(lat["painted_ms"], 0.99)
    idle = max(monitor["idle_port"]["program"], monitor["idle_no_port"]["program"])
    return [
        f"| goal, for {monitor['name']} | measured | |",
        "|---|---|---|",
        f"| processor use at the line's rate ≤ {FLOOR_CPU_FACTOR} × the floor's | "
        f"{cpu / floor_cpu:.3f} × | {verdict(cpu <= FLOOR_CPU_FACTOR * floor_cpu)} |",
        f"| records/s with nothing lost ≥ the floor's | {rate / floor_rate:.3f} × | "
        f"{verdict(monitor['fast']['complete'] and rate >= floor_rate)} |",
        f"| latency p99 ≤ {LATENCY_P99_GOAL_MS:.0f} ms | {p99:.2f} ms | "
        f"{verdict(p99 <= LATENCY_P99_GOAL_MS and len(lat['painted_ms']) == lat['sent'])} |",
        f"| idle (port open, and no port) ≤ {IDLE_GOAL * 100} % | {percent(idle)} | "
        f"{verdict(idle <= IDLE_GOAL)} |",
    ]


def gains_table(monitors):
    """Each build against the first: the share of processor time at the
    line's rate it saves, and its records/s."""
    first = monitors[0]
    lines = [f"| against {first['name']} | processor use at the line's rate saved | records/s |",
             "|---|---|---|"]
    for x in monitors[1:]:
        saved = 1 - x["line_cpu"]["program"] / first["line_cpu"]["program"]
        lines.append(f"| {x['name']} | {saved * 100:.0f} % | "
                     f"{x['fast']['rate'] / first['fast']['rate']:.2f} × |")
    return lines


def reference_lines(f):
    base, core, plain, clock = f["baseline"], f["core"], f["plain_window"], f["clock"]
    plain_idle = plain["idle"]
    meta = f["meta"]
    return [
        f"- The simplest reader (bench/wine/baseline_reader.py, python3 on the same pty): "
        f"{percent(base['line_cpu'])} at the line's rate, {base['fast']['rate']:,.0f} records/s "
        f"(every record: {base['fast']['complete'] and base['line_complete']}), latency p50 / p99 "
        f"/ max {quantiles(base['latency_ms'], 3)} ms, {percent(base['idle_port'])} idle.",
        "- The plain window (bench/wine/floor/plain_window.cpp: a window and an edit box doing "
        f"nothing): {percent(plain_idle['program'])} idle (wineserver {percent(plain_idle['wineserver'])}), "
        f"shown {probes.median(plain['starts']):.2f} s after its start (median of 3).",
        f"- The core alone (core_benchmark, BM_Reader): {core['reader'] / 1e6:.1f} M records/s "
        f"against {core['byte_scan'] / 1e6:.0f} M for touching every byte "
        f"({verdict(core['reader'] >= CORE_GOAL)}: ≥ 20 M).",
        "- Latency to the Incoming Data box's WM_SETTEXT returned, p50 / p99 / max (ms): "
        + "; ".join(f"{x['name']} {quantiles(x['latency']['set_ms'])}"
                    for x in f["monitors"] + [f["floor"]]) + ".",
        f"- Clocks: QueryPerformanceCounter at {clock['frequency']:,} Hz, "
        f"{clock['to_monotonic_ms']:.3f} ms off CLOCK_MONOTONIC, "
        + " and ".join(f"{v:.0f} µs" for v in clock["to_raw_us"])
        + f" off CLOCK_MONOTONIC_RAW, drift {clock['drift_ppm']:.2f} ppm, "
        f"each reading ±{clock['uncertainty_us']:.0f} µs.",
        f"- {f['line_records']:,} records at the line's rate, idle figures over "
        f"{f['idle_seconds']:.0f} s (one clock tick is {0.01 / f['idle_seconds'] * 100:.3f} %).",
        f"- Machine: {meta['cpu']}; Linux {meta['kernel']}; {meta['wine']}; Python "
        f"{meta['python']}; commit {meta['commit']}; {meta['date']}; the run took "
        f"{meta['minutes']:.1f} minutes; load average before / after "
        f"{meta['load_before']} / {meta['load_after']}.",
        "- Load average over the last minute as each program's measurement began: "
        + "; ".join(f"{x['name']} {x['load'].split()[0]}" for x in f["monitors"] + [f["floor"]])
        + ".",
        f"- Command: `{meta['command']}`, then `python3 -m bench.wine.report`.",
    ]


def block(f):
    monitors, floor = f["monitors"], f["floor"]
    lines = goals_table(monitors[-1], floor) + [""]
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

#!/usr/bin/env python3
"""Writes docs/performance.md (to standard output) from one run of scripts/perf.

render.py WORK GOALS NOTES MACHINE
WORK holds NAME.json (Google Benchmark's JSON output) for every benchmark program,
desktop.txt (scripts/desktop-timing's output) and, when the browser build was measured, web.txt
(tests/web/perf.js's output); GOALS says which figure has which goal and peer;
NOTES is the page's lasting text, put after the figures."""
import datetime
import glob
import json
import os
import re
import sys

work, goals_file, notes_file, machine = sys.argv[1:5]
goals = json.load(open(goals_file))

UNIT = {"ns": 1e-3, "us": 1.0, "ms": 1e3, "s": 1e6}
STANDARD = {"name", "family_index", "per_family_instance_index", "run_name", "run_type", "repetitions",
            "repetition_index", "threads", "iterations", "real_time", "cpu_time", "time_unit",
            "aggregate_name", "aggregate_unit", "error_occurred", "error_message", "label"}


def shown_us(us):
    if us is None:
        return "—"
    if us >= 1000:
        return f"{us / 1000:.2f} ms"
    if us >= 10:
        return f"{us:.1f} µs"
    return f"{us:.3f} µs"


def shown_number(v):
    if abs(v) >= 100 or v == int(v):
        return f"{v:.0f}"
    return f"{v:.3g}"


# ---- the benchmarks: one figure per benchmark (the median of its repetitions when repeated) ----
results = {}  # program -> list of (name, real_us, counters)
for path in sorted(glob.glob(os.path.join(work, "*.json"))):
    program = os.path.basename(path)[:-5]
    data = json.load(open(path))
    rows, medians = [], {}
    for b in data.get("benchmarks", []):
        if b.get("run_type") == "aggregate" and b.get("aggregate_name") == "median":
            medians[b["run_name"]] = b
    seen = set()
    for b in data.get("benchmarks", []):
        name = b.get("run_name", b["name"])
        if name in seen:
            continue
        pick = medians.get(name, b if b.get("run_type") != "aggregate" else None)
        if pick is None:
            continue
        seen.add(name)
        real = pick["real_time"] * UNIT.get(pick.get("time_unit", "ns"), 1e-3)
        counters = {k: v for k, v in pick.items() if k not in STANDARD and isinstance(v, (int, float))}
        if pick.get("error_occurred"):
            # A benchmark that stopped on its own check (SkipWithError): its failure is the figure.
            counters["error"] = pick.get("error_message", "failed")
        rows.append((name, real, counters, program))
    results[program] = rows
everything = [r for rows in results.values() for r in rows]


def find(pattern):
    return [r for r in everything if re.search(pattern, r[0])]


def figure(goal, row):
    """The measured figure of `row` for `goal`, as text, and whether it meets the goal."""
    name, real, counters, _ = row
    if "error" in counters:
        return f"failed: {counters['error']}", False
    if "counters" in goal:
        texts, met = [], None
        for c in goal["counters"]:
            value = counters.get(c["name"])
            if value is None:
                texts.append(f"{c['name']} —")
                continue
            texts.append(f"{c['name']} {shown_number(value)}")
            if "max" in c or "min" in c:
                ok = ("max" not in c or value <= c["max"]) and ("min" not in c or value >= c["min"])
                met = ok if met is None else met and ok
        return ", ".join(texts), met
    if "counter" in goal:
        value = counters.get(goal["counter"])
        if value is None:
            return "—", None
        text = f"{goal['counter']} {shown_number(value)}"
        if "max" in goal:
            return text, value <= goal["max"]
        if "limit_counter" in goal:
            return text, value <= goal["limit_counter"]
        return text, None
    text = shown_us(real)
    if "limit_us" in goal:
        return text, real <= goal["limit_us"]
    return text, None


def peer_of(goal, row):
    if "peer" in goal:
        peers = find(goal["peer"])
        arg = row[0].split("/")[1] if "/" in row[0] else None
        same = [p for p in peers if arg and p[0].split("/")[1:2] == [arg]]
        p = (same or peers or [None])[0]
        return f"{p[0]}: {shown_us(p[1])}" if p else "—"
    if "peer_same_arg" in goal:
        arg = row[0].split("/")[1]
        for p in find(goal["peer_same_arg"]):
            if p[0].split("/")[1] == arg:
                return f"{p[0].split('/iterations')[0]}: {shown_us(p[1])}"
    return "—"


# ---- the desktop timings ----
desktop_text = open(os.path.join(work, "desktop.txt")).read()


def median_of(label):
    m = re.search(re.escape(label) + r".*?median ([0-9.]+)", desktop_text)
    return float(m.group(1)) if m else None


first = median_of("start-up to first frame")
load = median_of("exec to start-up")
whole = median_of("whole one-frame run")
LOOP = r"process ([0-9.]+); loop ([0-9.]+): main thread ([0-9.]+), helper threads ([0-9.]+)\s+\(([^)]*)\)"
empty = re.search(r"empty SDL loop:\s+" + LOOP, desktop_text)
levels = []  # (level, process, loop, main, helpers, rate, wake-ups a second, their text, ratios)
for m in re.finditer(r"fruitcup on level (\d+):\s+" + LOOP + r"(.*?)ratio: ([0-9.]+) \(frame loop, all threads\), "
                     r"([0-9.]+) \(main thread alone\), ([0-9.]+) \(process\)", desktop_text, re.S):
    wake = re.search(r"helper thread wake-ups: ([0-9.]+) a second \(([^)]*)\)", m.group(7))
    levels.append((m.group(1), m.group(2), m.group(3), m.group(4), m.group(5), m.group(6),
                   float(wake.group(1)) if wake else None, wake.group(2) if wake else "",
                   (m.group(8), m.group(9), m.group(10))))
startup_path = os.path.join(work, "startup.txt")
startup_text = open(startup_path).read() if os.path.exists(startup_path) else ""
startup = re.search(r"first drawn frame, ms: min ([0-9.]+), median ([0-9.]+), max ([0-9.]+) \((\d+) runs", startup_text)

out = []
w = out.append
w("# Performance")
w("")
w(f"Written by `scripts/perf` on {datetime.date.today().isoformat()} ({machine}): every benchmark in `bench/` "
  "(Google Benchmark, `default` preset, RelWithDebInfo, headless) and the desktop timings of "
  "`scripts/desktop-timing` (offscreen: `SDL_VIDEODRIVER=offscreen`, `SDL_AUDIODRIVER=dummy`, so SDL draws "
  "in software and the loop holds 60 frames a second by sleeping), and, when a browser build exists, the "
  "browser figures of `tests/web/perf.js` in headless Chromium. Each figure stands beside its goal and "
  "beside its peer, measured in the same run. On a machine shared with other work single runs vary by "
  "about a tenth; run `scripts/perf` again to measure anew (`--quick` for a shorter run).")
w("")
w("## Goals")
w("")
w("| What | Goal | Measured | Peer in the same run | Met? |")
w("|---|---|---|---|---|")
yes = {True: "yes", False: "**no**", None: "—"}
for g in goals["desktop"]:
    if g["key"] == "first_frame" and startup:
        v = float(startup.group(2))
        peer = (f"the game's own log, start-up to first frame: median {first:.0f} ms; exec to start-up (a --help run): "
                f"median {load:.0f} ms" if first is not None and load is not None else "—")
        w(f"| {g['what']} | {g['goal']} | {v:.0f} ms (min {startup.group(1)}, max {startup.group(3)}, "
          f"{startup.group(4)} runs) | {peer} | {yes[v <= g['limit']]} |")
    elif g["key"] == "first_frame" and first is not None and load is not None:
        total = first + load
        w(f"| {g['what']} | {g['goal']} | {total:.0f} ms ({load:.0f} ms exec to start-up + {first:.0f} ms start-up "
          f"to first frame) | the whole one-frame run, exec to exit: {whole:.0f} ms | {yes[total <= g['limit']]} |")
    if g["key"] == "loop_ratio" and empty:
        for level, proc, loop, main, helpers, rate, _, _, (r_all, r_main, r_proc) in levels:
            r = float(r_all)
            w(f"| {g['what']}, level {level} | {g['goal']} | {r:.2f} × ({loop} CPU s: main thread {main}, helper "
              f"threads {helpers}; {rate}; the main thread alone {r_main} ×, the whole process {r_proc} ×) "
              f"| empty SDL loop: {empty.group(2)} CPU s in its loop (main thread {empty.group(3)}), "
              f"{empty.group(1)} for the process | {yes[r <= g['limit']]} |")
    if g["key"] == "standing_ratio":
        for m in re.finditer(r"fruitcup on level (\d+):.*?standing window: ([0-9.]+) CPU s from second (\d+) to (\d+), "
                             r"against the empty loop's ([0-9.]+): ratio ([0-9.]+)", desktop_text, re.S):
            r = float(m.group(6))
            w(f"| {g['what']}, level {m.group(1)} | {g['goal']} | {r:.2f} × ({m.group(2)} CPU s from second {m.group(3)} "
              f"to {m.group(4)}) | empty SDL loop: {m.group(5)} CPU s over the same seconds | {yes[r <= g['limit']]} |")
    if g["key"] == "wakeups":
        for level, *_, rate_w, each, _ in levels:
            if rate_w is None:
                continue
            empty_wake = re.search(r"helper thread wake-ups: ([^\n]*)", desktop_text)
            peer = f"empty SDL loop: {empty_wake.group(1)}" if empty_wake else "—"
            w(f"| {g['what']}, level {level} | {g['goal']} | {rate_w:.1f} a second ({each}) | {peer} "
              f"| {yes[rate_w <= g['limit']]} |")
web_path = os.path.join(work, "web.txt")
web_text = open(web_path).read() if os.path.exists(web_path) else None
if web_text is not None:
    def web_search(pattern):
        m = re.search(pattern, web_text)
        return m.groups() if m else None

    load_ms = web_search(r"first drawn frame: median ([0-9.]+) ms \(([^)]*)\)")
    size = web_search(r"\.wasm \+ \.js \+ \.data: gzip ([0-9.]+) MB; the whole page: ([0-9.]+) MB")
    second = web_search(r"Second visit, started from the offline copy, to its first frame: median ([0-9.]+) ms \(([^)]*)\)")
    standing = web_search(r"Script time per frame while a level stands \(level (\d+), (\d+) frames\): median ([0-9.]+) ms, "
                          r"95th percentile ([0-9.]+) ms .*?all script of the page ([0-9.]+) ms per frame")
    script = web_search(r"Script time per frame during play \((\d+) frames\): median ([0-9.]+) ms, 95th percentile ([0-9.]+) ms")
    empty_page = web_search(r"Empty requestAnimationFrame page, same run \((\d+) frames\): median ([0-9.]+) ms")
    played = web_search(r"Memory after levels played by the bot \((\d+) levels in (\d+) s, (\d+) won")
    growth = web_search(r"growth from level (\d+) to (\d+): JavaScript heap (-?[0-9]+) kB, WebAssembly memory (-?[0-9]+) kB")
    for g in goals.get("web", []):
        if g["key"] == "load" and load_ms:
            v = float(load_ms[0])
            w(f"| {g['what']} | {g['goal']} | {v:.0f} ms ({load_ms[1]}) | — | {yes[v <= g['limit_ms']]} |")
        if g["key"] == "size" and size:
            v = float(size[1])
            w(f"| {g['what']} | {g['goal']} | {v:.2f} MB (.wasm + .js + data {size[0]} MB) | — "
              f"| {yes[v < g['limit_mb']]} |")
        if g["key"] == "second_visit" and second:
            v = float(second[0])
            w(f"| {g['what']} | {g['goal']} | {v:.0f} ms ({second[1]}) | — | {yes[v <= g['limit_ms']]} |")
        if g["key"] == "standing" and standing:
            v = float(standing[2])
            peer = f"empty requestAnimationFrame page: median {empty_page[1]} ms ({empty_page[0]} frames)" if empty_page else "—"
            w(f"| {g['what']} | {g['goal']} | {v:.3f} ms over {standing[1]} frames of level {standing[0]}, 95th percentile "
              f"{standing[3]} ms (the page's timer steps by 0.1 ms; the browser's own count of all the page's script: "
              f"{standing[4]} ms a frame) | {peer} | {yes[v <= g['limit_ms']]} |")
        if g["key"] == "script" and script:
            v = float(script[1])
            peer = f"empty requestAnimationFrame page: median {empty_page[1]} ms ({empty_page[0]} frames)" if empty_page else "—"
            p95 = float(script[2])
            w(f"| {g['what']} | {g['goal']} | {v:.3f} ms over {script[0]} frames, 95th percentile {script[2]} ms "
              f"| {peer} | {yes[v <= g['limit_ms'] and p95 <= g.get('limit_p95_ms', p95)]} |")
        if g["key"] == "memory" and growth:
            js, wasm = int(growth[2]), int(growth[3])
            what = f"{js} kB JavaScript heap, {wasm} kB WebAssembly memory from level {growth[0]} to {growth[1]}"
            if played:
                what += f" ({played[0]} levels in {played[1]} s, {played[2]} won)"
            w(f"| {g['what']} | {g['goal']} | {what} | — | {yes[wasm <= g['max_wasm_kb'] and js <= g['max_js_kb']]} |")
for g in goals["benchmarks"]:
    for row in find(g["match"]):
        text, met = figure(g, row)
        w(f"| {g['what']} (`{row[0]}`) | {g['goal']} | {text} | {peer_of(g, row)} | {yes[met]} |")
w("")
w("## Every benchmark")
w("")
for program, rows in results.items():
    w(f"`build/default/bench/{program}`:")
    w("")
    w("| Benchmark | Time | Counters |")
    w("|---|---|---|")
    for name, real, counters, _ in rows:
        c = ", ".join(f"{k} {v}" if k == "error" else f"{k} {shown_number(v)}" for k, v in counters.items())
        w(f"| `{name}` | {shown_us(real)} | {c} |")
    w("")
w("## The desktop timings as measured")
w("")
w("```")
w(desktop_text.strip())
w("```")
w("")
if startup_text:
    w("## The start-up timings as measured")
    w("")
    w("```")
    w(startup_text.strip())
    w("```")
    w("")
w("## The browser timings as measured")
w("")
if web_text is not None:
    w("```")
    w(web_text.strip())
    w("```")
else:
    w("Not measured in this run: there was no browser build (`scripts/setup --web`, then `scripts/web`).")
w("")
w(open(notes_file).read().strip())
print("\n".join(out))

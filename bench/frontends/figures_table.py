#!/usr/bin/env python3
"""Prints the figures of one scripts/figures.sh run as one table: figure, game, baseline, ratio,
target, and whether the target is met."""
import json
import os
import sys

out = sys.argv[1]


def load(name):
    path = os.path.join(out, name)
    return json.load(open(path)) if os.path.exists(path) else None


rows = []  # figure, game, baseline, ratio, target, met


def row(figure, game, base, fmt, target, met, ratio=None):
    g = fmt % game if game is not None else "-"
    b = fmt % base if base is not None else "-"
    if ratio is None and game is not None and base:
        ratio = game / base
    r = "%.2f" % ratio if ratio is not None else "-"
    rows.append((figure, g, b, r, target, "-" if met is None else ("yes" if met else "NO")))


level = load("level.json")
if level:
    us, ref, ins = level["medianUs"], level["referenceUs"], level["instructions"]
    row("level start, median us (puzzle_bench)", us, ref, "%.2f", "< 10 us", us is not None and us < 10)
    row("level start, instructions per start (callgrind)", ins, level.get("referenceInstructions"),
        "%.0f", "< 80,000", ins is not None and ins < 80000)

desk = load("desktop.json")
if desk:
    m, g = desk["min"], desk["game"]
    ff, mf = g.get("firstFrameMs"), m.get("firstFrameMs")
    row("desktop first frame, ms from exec (Xvfb)", ff, mf, "%.1f",
        "<= 1.3 x minimal SDL2 window (%s)" % desk.get("minRenderer", "?"),
        ff is not None and mf is not None and ff <= 1.3 * mf)
    row("desktop peak memory, MiB", g.get("peakMiB"), m.get("peakMiB"), "%.1f", "< 40 MiB",
        g.get("peakMiB", 1e9) < 40)
    row("desktop library lines on the terminal", g.get("libraryLines"), m.get("libraryLines"), "%d",
        "0 (one game line without sound)", g.get("libraryLines") == 0)
    for name in ("game --gl", "game --software"):
        v = desk.get(name)
        if v and v.get("firstFrameMs") is not None:
            row("  %s: first frame, ms" % name, v["firstFrameMs"], mf, "%.1f", "(for comparison)", None)
            row("  %s: peak memory, MiB" % name, v["peakMiB"], m.get("peakMiB"), "%.1f", "(for comparison)", None)
    # The renderer drawing only what changed (game) against every frame whole (baseline).
    for lv in desk.get("frameCost", {}).get("levels", []):
        p, w = lv["pieces"], lv["whole"]
        name = "%s %d" % (lv["pack"], lv["level"] + 1)
        row("desktop CPU per tap frame, ms (%s)" % name, p["tapMs"], w["tapMs"], "%.2f",
            "in pieces vs whole (%d of %d whole)" % (p["tapWhole"], p["tapFrames"]), None)
        row("desktop CPU per wave frame, ms (%s)" % name, p["waveMs"], w["waveMs"], "%.2f",
            "in pieces vs whole (%d of %d whole)" % (p["waveWhole"], p["waveFrames"]), None)

size = load("size.json")
if size:
    row("page download, KB gzip -9 (html+js+wasm)", size["game"] / 1000, size["min"] / 1000, "%.1f",
        "<= 265 KB", size["game"] <= 265000)
web = load("web.json")


def within(game, base, times):
    return None if game is None or not base else game <= times * base


if web:
    f = web.get("firstFrame")
    if f:
        row("page first frame, ms (headless Chromium, phone)", f["game"], f["min"], "%.1f",
            "<= 1.6 x minimal Emscripten page", within(f["game"], f["min"], 1.6))
    x = web.get("throttle", 4)
    f = web.get("throttledFirstFrame")
    if f:
        row("page first frame at %gx CPU, ms" % x, f["game"], f["min"], "%.1f", "<= 1.3 x minimal page",
            within(f["game"], f["min"], 1.3))
        before = float(os.environ.get("FIGURES_TASK_BEFORE_MS", "117"))
        t = f.get("firstTaskMs")
        row("  longest main-thread task up to it, ms (traced)", t, before, "%.1f",
            "<= 1/4 of %.0f ms (before)" % before, t is not None and t <= before / 4)
        if f.get("minFirstTaskMs") is not None:
            row("    the same, game vs minimal page", t, f["minFirstTaskMs"], "%.1f", "(for comparison)", None)
    f = web.get("slowFirstFrame")
    if f:
        row("page first frame, slow 4G + %gx CPU, ms" % x, f["game"], f["min"], "%.0f",
            "<= 1.5 x minimal page", within(f["game"], f["min"], 1.5))
    lv, mt = web.get("level"), web.get("minTaps")
    if lv and mt:
        row("tap to fill shown at %gx CPU, ms" % x, lv["fillMs"], mt["fillMs"], "%.1f", "<= 1.3 x minimal page",
            within(lv["fillMs"], mt["fillMs"], 1.3))
        row("  tap on a blank to it picked, ms", lv["selectMs"], mt["fillMs"], "%.1f", "(for comparison)", None)
        row("solved wave frame interval, median ms (MAVREN 1)", lv["waveMedianMs"], None, "%.1f", "<= 20 ms",
            lv["waveMedianMs"] is not None and lv["waveMedianMs"] <= 20)
        row("solved wave frame interval, p95 ms (MAVREN 1)", lv["waveP95Ms"], None, "%.1f", "<= 34 ms",
            lv["waveP95Ms"] is not None and lv["waveP95Ms"] <= 34)
        row("pack tap to its board shown, ms", lv["packTapMs"], None, "%.0f", "(for comparison)", None)
        row("  longest frame of that load (first in the page), ms", lv["packLoadMaxFrameMs"], None, "%.1f", "<= 50 ms",
            lv["packLoadMaxFrameMs"] is not None and lv["packLoadMaxFrameMs"] <= 50)
        warm = lv.get("packLoadWarmMaxFrameMs")
        row("  longest frame of a second load, ms", warm, None, "%.1f", "<= 50 ms", warm is not None and warm <= 50)
    ex = web.get("expert")
    if ex:
        name = "EXPERT %s" % (int(ex["level"]) + 1 if ex.get("level") else "?")
        row("solved wave frame interval, median ms (%s)" % name, ex["waveMedianMs"], None, "%.1f", "<= 25 ms",
            ex["waveMedianMs"] is not None and ex["waveMedianMs"] <= 25)
        row("solved wave frame interval, p95 ms (%s)" % name, ex["waveP95Ms"], None, "%.1f", "<= 50 ms",
            ex["waveP95Ms"] is not None and ex["waveP95Ms"] <= 50)
        load_ms = ex.get("packLoadMaxFrameMs")
        row("  longest frame of its load (%s, first in the page), ms" % name, load_ms, None, "%.1f", "<= 50 ms",
            load_ms is not None and load_ms <= 50)
    fv = web.get("firstVisit")
    if fv:
        row("first visit, KB on the wire (10 s)", fv["wireBytes"] / 1000, None, "%.1f", "(for comparison)", None)
        row("  the same decoded, KB", fv["decodedBytes"] / 1000, None, "%.1f", "(for comparison)", None)
    i = web.get("idle")
    if i:
        rows.append(("idle browser CPU, % of a core over 30 s", "%.2f" % i["gamePct"], "%.2f" % i["emptyPct"],
                     "%+.2f" % i["diffPct"], "within +0.5 of an empty page", "yes" if i["diffPct"] <= 0.5 else "NO"))

head = ("figure", "game", "baseline", "ratio", "target", "met")
widths = [max(len(str(r[k])) for r in rows + [head]) for k in range(len(head))]
line = lambda r: "  ".join(str(c).ljust(w) if k == 0 or k == 4 else str(c).rjust(w)
                           for k, (c, w) in enumerate(zip(r, widths)))
print(line(head))
print("  ".join("-" * w for w in widths))
for r in rows:
    print(line(r))
# Why a target is missed, from what the run measured.
why = []


def frames_of(runs):
    # Animation frames from a tap to its result shown, and their script time (medians).
    runs = [r for r in runs or [] if r]
    if not runs:
        return None
    n = sorted(len(r) for r in runs)[(len(runs) - 1) // 2]
    ms = sorted(sum(r) for r in runs)[(len(runs) - 1) // 2]
    return n, ms


if web:
    f = web.get("throttledFirstFrame") or {}
    if f.get("busyMs") is not None and not within(f.get("game"), f.get("min"), 1.3):
        why.append("first frame at 4x: the main thread works %.0f ms up to it against %.0f ms for the "
                   "minimal page (traced medians)" % (f["busyMs"], f.get("minBusyMs") or 0))
    tr, mtr = f.get("traced") or [], f.get("minTraced") or []
    if tr and f.get("firstTaskMs", 0) > float(os.environ.get("FIGURES_TASK_BEFORE_MS", "117")) / 4:
        fmt = lambda t: ", ".join("%.0f ms at %.0f" % (d, at) for at, d in t["top"][:3])
        why.append("longest task up to the first frame: the game's three longest (length at ms from the "
                   "load's first task) %s; the minimal page's %s" % (fmt(tr[0]), fmt(mtr[0]) if mtr else "-"))
    lv, mt = web.get("level"), web.get("minTaps")
    if lv and mt and not within(lv["fillMs"], mt["fillMs"], 1.3):
        g, m = frames_of(lv.get("fillFrames")), frames_of(mt.get("frames"))
        if g and m:
            why.append("tap to fill: %d frame(s) of %.1f ms script from the tap to the fill shown, against "
                       "%d of %.1f ms for the minimal page (medians; the rest is the browser drawing and "
                       "waiting for the next refresh)" % (g[0], g[1], m[0], m[1]))
    for name, v in (("MAVREN 1", lv), ("EXPERT", web.get("expert"))):
        if v and v.get("packLoadMaxFrameMs", 0) > 50:
            why.append("load of %s: its longest frame %.1f ms the first time in the page, %.1f ms when "
                       "loaded again"
                       % (name, v["packLoadMaxFrameMs"], v.get("packLoadWarmMaxFrameMs") or 0))
for w in why:
    print("why: " + w)

notes = []
if desk:
    g = desk["game"]
    if g.get("renderer"):
        notes.append("desktop renderer by default: " + g["renderer"])
    lib = [l for l in g.get("stderr", []) if not l.startswith("[")]
    if lib:
        notes.append("library lines: " + lib[0] + (" (and %d more)" % (len(lib) - 1) if len(lib) > 1 else ""))
if web and web.get("idle"):
    notes.append("idle samples (game/empty %, frames, audio before/after): " + "; ".join(
        "%.2f/%.2f, %d, %s" % (x["gamePct"], x["emptyPct"], x["frames"], x["audio"]) for x in web["idle"]["runs"]))
if level:
    notes.append("level start baseline: " + ("the frozen reference of the earlier start (puzzle_bench, "
                                            "puzzle_level_start N reference)" if level.get("referenceUs")
                                            else "none (puzzle_bench has no reference)"))
for n in notes:
    print("note: " + n)

#!/usr/bin/env python3
"""Desktop start-up figures under a private Xvfb: the first presented frame (from process start)
and the peak memory of the game and of a minimal SDL2 window, run interleaved; also what a normal
start prints that is not the game's own log. The minimal window uses the game's renderer."""
import argparse
import json
import os
import re
import statistics
import subprocess
import tempfile
import time


def start_xvfb():
    r, w = os.pipe()
    proc = subprocess.Popen(["Xvfb", "-displayfd", str(w), "-screen", "0", "1280x1024x24", "-nolisten", "tcp"],
                            pass_fds=(w,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(w)
    with os.fdopen(r) as f:
        display = f.readline().strip()
    if not display:
        proc.kill()
        raise SystemExit("desktop figures: Xvfb did not start")
    return proc, ":" + display


def run_once(argv, env, stamp_file):
    if os.path.exists(stamp_file):
        os.unlink(stamp_file)
    err = tempfile.TemporaryFile()
    t0 = time.monotonic_ns()
    proc = subprocess.Popen(argv, env=env, stdout=subprocess.DEVNULL, stderr=err)
    _, status, usage = os.wait4(proc.pid, 0)
    proc.returncode = os.waitstatus_to_exitcode(status)
    err.seek(0)
    lines = err.read().decode("utf-8", "replace").splitlines()
    first = None
    if os.path.exists(stamp_file):
        with open(stamp_file) as f:
            first = (int(f.read().strip()) - t0) / 1e6
    return {"rc": proc.returncode, "firstFrameMs": first, "peakMiB": usage.ru_maxrss / 1024.0,
            "stderr": lines}


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--game", required=True)
    ap.add_argument("--data", required=True)
    ap.add_argument("--min", required=True)
    ap.add_argument("--stamp", required=True)
    ap.add_argument("--runs", type=int, default=7)
    ap.add_argument("--out", required=True)
    ap.add_argument("--baseline", help="another build of the game, run interleaved as 'baseline'")
    ap.add_argument("--frame-cost", help="desktop_frame_cost: CPU per frame drawn in pieces and whole")
    a = ap.parse_args()

    helptext = subprocess.run([a.game, "--help"], capture_output=True, text=True).stdout
    variants = {"min": [a.min, "2"]}
    work = tempfile.mkdtemp(prefix="qm-figures-")
    game = [a.game, "--data", a.data, "--prefs", os.path.join(work, "prefs.txt"), "--exit-after", "2"]
    variants["game"] = game
    if a.baseline:
        variants["baseline"] = [a.baseline] + game[1:]
    if "--gl" in helptext:
        variants["game --gl"] = game + ["--gl"]
    if "--software" in helptext:
        variants["game --software"] = game + ["--software"]

    xvfb, display = start_xvfb()
    stamp_file = os.path.join(work, "first-frame")
    env = dict(os.environ)
    for k in ("SDL_AUDIODRIVER", "SDL_RENDER_DRIVER", "SDL_VIDEODRIVER", "LIBGL_ALWAYS_SOFTWARE"):
        env.pop(k, None)
    env.update({"DISPLAY": display, "LD_PRELOAD": a.stamp, "QM_FIRST_FRAME_OUT": stamp_file,
                "XDG_DATA_HOME": work})
    try:
        # One warm-up of each (page cache, font cache), then interleaved runs. The minimal window
        # draws with the renderer the game picked by default, so the ratio compares like with like.
        warm = run_once(variants["game"], env, stamp_file)
        picked = [l for l in warm["stderr"] if l.startswith("[info] renderer: ")]
        software = not picked or picked[0].startswith("[info] renderer: software")
        variants["min"] = [a.min, "2", "software" if software else "gl"]
        results = {k: [] for k in variants}
        for name, argv in variants.items():
            if name != "game":
                run_once(argv, env, stamp_file)
        for i in range(a.runs):
            names = list(variants)
            if i % 2:
                names.reverse()
            for name in names:
                results[name].append(run_once(variants[name], env, stamp_file))
        frame_cost = None
        if a.frame_cost:
            path = os.path.join(work, "frame-cost.json")
            fc_env = {k: v for k, v in env.items() if k not in ("LD_PRELOAD", "QM_FIRST_FRAME_OUT")}
            r = subprocess.run([a.frame_cost, "--data", a.data, "--json", path], env=fc_env,
                               stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
            if r.returncode == 0 and os.path.exists(path):
                with open(path) as f:
                    frame_cost = json.load(f)
            else:
                print("desktop figures: the frame cost did not run: " + r.stderr.strip())
    finally:
        xvfb.terminate()
        xvfb.wait()

    out = {"minRenderer": variants["min"][2]}
    if frame_cost:
        out["frameCost"] = frame_cost
    for name, runs in results.items():
        ok = [r for r in runs if r["rc"] == 0 and r["firstFrameMs"] is not None]
        entry = {"runs": len(runs), "ok": len(ok)}
        if ok:
            entry["firstFrameMs"] = statistics.median(r["firstFrameMs"] for r in ok)
            entry["peakMiB"] = statistics.median(r["peakMiB"] for r in ok)
            lines = ok[-1]["stderr"]
            entry["libraryLines"] = sum(1 for l in lines if not re.match(r"^\[(info|warning|error)\] ", l))
            entry["gameLines"] = len(lines) - entry["libraryLines"]
            entry["stderr"] = lines
            renderer = [l for l in lines if re.match(r"^\[info\] renderer: ", l)]
            entry["renderer"] = renderer[0][len("[info] renderer: "):] if renderer else None
        out[name] = entry
    with open(a.out, "w") as f:
        json.dump(out, f, indent=2)


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
"""Assembles the web site beside quillmark.js: the page files, the icons (from app/icons) and the
install screenshots, one bundle per pack folder, the packaged files at the data root
(settings.json) in one bundle, the pack list, and the service worker stamped with this build's
version and file list."""
import argparse
import hashlib
import json
import os
import shutil

STATIC = ["index.html", "manifest.webmanifest", "sw.js"]
# The app's icons as the page and its manifest name them: site name -> file of app/icons.
ICONS = {
    "icon.svg": "quillmark.svg",
    "icons/quillmark-192.png": "quillmark-192.png",
    "icons/quillmark-512.png": "quillmark-512.png",
    "icons/quillmark-maskable-192.png": "quillmark-maskable-192.png",
    "icons/quillmark-maskable-512.png": "quillmark-maskable-512.png",
    "icons/apple-touch-icon.png": "quillmark-maskable-180.png",
}
# Shown by an install dialog only: copied, not kept for offline play.
SCREENSHOTS = ["screenshots/game.png", "screenshots/solved.png"]
# Files at the data root that the game reads by their own names (TextResources::LoadFile).
ROOT_FILES = ["settings.json"]


def bundle_packs(data_root, site):
    """data/<folder>/bundle.json for every folder holding .txt files under data_root/Data."""
    out_root = os.path.join(site, "data")
    if os.path.isdir(out_root):
        shutil.rmtree(out_root)
    os.makedirs(out_root)
    folders = []
    top = os.path.join(data_root, "Data")
    for dirpath, dirnames, filenames in os.walk(top):
        dirnames.sort()
        texts = sorted(f for f in filenames if f.endswith(".txt"))
        if not texts:
            continue
        rel = os.path.relpath(dirpath, data_root).replace(os.sep, "/") + "/"
        bundle = {}
        for name in texts:
            with open(os.path.join(dirpath, name), "rb") as f:
                bundle[rel + name] = f.read().decode("utf-8", errors="replace")
        target = os.path.join(out_root, rel)
        os.makedirs(target, exist_ok=True)
        with open(os.path.join(target, "bundle.json"), "w", encoding="utf-8") as f:
            json.dump(bundle, f, separators=(",", ":"), sort_keys=True)
        folders.append(rel)
    with open(os.path.join(out_root, "packs.json"), "w", encoding="utf-8") as f:
        json.dump(folders, f)
    return folders


def bundle_root(data_root, site):
    """data/bundle.json: the ROOT_FILES found at data_root, by their own names. Returns whether
    any was found (the page then reads them like a pack folder's files)."""
    bundle = {}
    for name in ROOT_FILES:
        path = os.path.join(data_root, name)
        if os.path.isfile(path):
            with open(path, "rb") as f:
                bundle[name] = f.read().decode("utf-8", errors="replace")
        else:
            print("web site: no %s under %s; the game will use its built-in values" % (name, data_root))
    if not bundle:
        return False
    with open(os.path.join(site, "data", "bundle.json"), "w", encoding="utf-8") as f:
        json.dump(bundle, f, separators=(",", ":"), sort_keys=True)
    return True


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--site", required=True)
    ap.add_argument("--static", required=True)
    ap.add_argument("--data", required=True)
    a = ap.parse_args()
    for name in STATIC:
        if name != "sw.js":
            shutil.copyfile(os.path.join(a.static, name), os.path.join(a.site, name))
    icons = os.path.join(a.static, "..", "icons")
    for name, source in ICONS.items():
        os.makedirs(os.path.dirname(os.path.join(a.site, name)), exist_ok=True)
        shutil.copyfile(os.path.join(icons, source), os.path.join(a.site, name))
    for name in SCREENSHOTS:
        os.makedirs(os.path.dirname(os.path.join(a.site, name)), exist_ok=True)
        shutil.copyfile(os.path.join(a.static, name), os.path.join(a.site, name))
    folders = bundle_packs(a.data, a.site)
    if not folders:
        print("web site: no level packs under %s; the game will find no levels" % a.data)
    root = ["data/bundle.json"] if bundle_root(a.data, a.site) else []
    files = (["./", "index.html", "manifest.webmanifest"] + list(ICONS) +
             ["quillmark.js", "quillmark.wasm", "data/packs.json"] + root +
             ["data/" + f + "bundle.json" for f in folders])
    digest = hashlib.sha256()
    for f in files[1:]:
        with open(os.path.join(a.site, f), "rb") as fh:
            digest.update(fh.read())
    with open(os.path.join(a.static, "sw.js"), encoding="utf-8") as f:
        sw = f.read()
    # The packs are cached as the page fetches them (the one opened first, the rest in idle
    # time), not on install: a first visit downloads what it plays first before the rest.
    shell = [f for f in files if not f.startswith("data/Data/")]
    sw = sw.replace("__QM_VERSION__", digest.hexdigest()[:16]).replace("__QM_FILES__", json.dumps(shell))
    with open(os.path.join(a.site, "sw.js"), "w", encoding="utf-8") as f:
        f.write(sw)
    print("web site: %d pack folders, version %s" % (len(folders), digest.hexdigest()[:16]))


if __name__ == "__main__":
    main()

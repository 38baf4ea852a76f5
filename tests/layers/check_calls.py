#!/usr/bin/env python3
"""Fails when a game library calls a symbol that only a library it does not link defines."""
import argparse
import subprocess
import sys


def symbols(nm, path):
    """(defined, undefined) external symbol names of a static library."""
    out = subprocess.run([nm, "-P", "-g", path], check=True, capture_output=True, text=True).stdout
    defined, undefined = set(), set()
    for line in out.splitlines():
        parts = line.split()
        if len(parts) < 2 or line.endswith(":"):
            continue  # an archive member's heading
        name, kind = parts[0], parts[1]
        (undefined if kind in "Uwv" else defined).add(name)
    return defined, undefined - defined


def demangle(names):
    try:
        out = subprocess.run(["c++filt"], input="\n".join(names), check=True,
                             capture_output=True, text=True).stdout
        return out.splitlines()
    except (OSError, subprocess.CalledProcessError):
        return list(names)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--nm", default="nm")
    ap.add_argument("manifest")
    args = ap.parse_args()
    libs = {}
    with open(args.manifest) as f:
        for line in f:
            name, path, linked = line.rstrip("\n").split("\t")
            libs[name] = (path, set(filter(None, linked.split(","))))
    syms = {name: symbols(args.nm, path) for name, (path, _) in libs.items()}
    definers = {}
    for name, (defined, _) in syms.items():
        for s in defined:
            definers.setdefault(s, set()).add(name)
    faults = []
    for name, (_, linked) in sorted(libs.items()):
        for s in sorted(syms[name][1]):
            by = definers.get(s, set()) - {name}
            if by and not by & linked:
                faults.append((name, s, sorted(by)))
    if faults:
        for (name, _, by), shown in zip(faults, demangle([s for _, s, _ in faults])):
            print(f"layers: {name} calls {shown}, defined by {', '.join(by)}, which it does not "
                  "link", file=sys.stderr)
        return 1
    print(f"layers: {len(libs)} libraries call only what they link")
    return 0


if __name__ == "__main__":
    sys.exit(main())

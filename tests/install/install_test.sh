#!/usr/bin/env bash
# Installs the build into a temporary prefix and checks what a desktop needs of it.
#   install_test.sh BUILD_DIR
set -uo pipefail
build="$1"
for need in desktop-file-validate appstreamcli; do
  command -v "$need" >/dev/null || { echo "skip: $need is not installed"; exit 77; }
done
prefix="$(mktemp -d)"
trap 'rm -rf "$prefix"' EXIT
fail=0
check() { if "$@"; then echo "ok: $*"; else echo "FAILED: $*"; fail=1; fi; }

cmake --install "$build" --prefix "$prefix" >"$prefix.log" 2>&1 || { cat "$prefix.log"; exit 1; }
rm -f "$prefix.log"
share="$prefix/share"
id=org.quillmark.Cryptogram
check test -x "$prefix/bin/quillmark"
check desktop-file-validate "$share/applications/$id.desktop"
check appstreamcli validate --no-net "$share/metainfo/$id.metainfo.xml"
check grep -qx 'Categories=Game;LogicGame;' "$share/applications/$id.desktop"
check test -f "$share/icons/hicolor/scalable/apps/quillmark.svg"
for size in 16 32 48 64 128 256 512; do
  check test -s "$share/icons/hicolor/${size}x${size}/apps/quillmark.png"
done
check test -f "$share/quillmark/settings.json"
check test -f "$share/quillmark/Data/CG/EASY/lst_0.txt"

# The installed program, with no display: it names its installed data as the default.
out="$(env -u DISPLAY -u WAYLAND_DISPLAY "$prefix/bin/quillmark" --help 2>&1)"
check grep -q "default: $(cd "$share/quillmark" && pwd -P))" <<<"$out"
check grep -q '^quillmark [0-9]' <<<"$(env -u DISPLAY -u WAYLAND_DISPLAY "$prefix/bin/quillmark" --version)"
exit $fail

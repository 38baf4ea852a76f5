#!/usr/bin/env bash
# The README's promises about ./play that need no window: with no display it says so and prints
# a level as text; ./play LEVEL_FILE prints that level's board. Run by ./test after its builds.
set -uo pipefail
cd "$(dirname "$0")/../.."
fail=0
check() {  # check NAME EXPECTED_TEXT COMMAND...
  local name="$1" want="$2"; shift 2
  local out rc=0
  out=$("$@" 2>&1) || rc=$?
  if [ "$rc" -ne 0 ] || ! grep -qF -- "$want" <<<"$out"; then
    echo "play test: $name failed (exit $rc); wanted \"$want\" in:"; tail -n 20 <<<"$out"; fail=1
  else
    echo "play test: $name passed"
  fi
}
check "no display" "letters to find" env -u DISPLAY -u WAYLAND_DISPLAY ./play
check "no display says so" "No display to open a window on" env -u DISPLAY -u WAYLAND_DISPLAY ./play
check "a level file" "Kindness / Anonymous" env -u DISPLAY -u WAYLAND_DISPLAY \
  ./play tests/game/data/Data/CG/EASY/lst_0.txt
exit $fail

#!/usr/bin/env bash
# The soak on data with gaps (the test fixtures hold MAVREN's first level only): it must name
# the fault, count it on its last line and exit non-zero.
set -u
soak="$1" data="$2"
out=$("$soak" --data "$data" --levels 3 2>/tmp/soak_faults.$$)
status=$?
err=$(cat /tmp/soak_faults.$$); rm -f /tmp/soak_faults.$$
echo "$out"; echo "$err" | head -n 5
[ "$status" -eq 1 ] || { echo "soak_faults: exit status $status, not 1"; exit 1; }
echo "$out" | grep -qE '^soak: 1 levels, [0-9]+ steps, 5 coins earned, [0-9]+ hints, [0-9]+ rewards, [1-9][0-9]* faults$' \
  || { echo "soak_faults: no last line counting the faults"; exit 1; }
echo "$err" | grep -q 'soak fault: MAVREN level 2, .*cannot be played' || { echo "soak_faults: the fault is not named"; exit 1; }
exit 0

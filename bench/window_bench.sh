#!/usr/bin/env bash
# The window bench (window_bench.cpp) in several fresh processes under a
# virtual X server, each printing its own report; then every single
# measurement of all of them pooled into a median and a range. The memory
# figure is one measurement a process, so it needs the repeats most.
#
# usage: bench/window_bench.sh [BUILD_DIR] [PROCESSES] [-- window_bench options]
# Run as root for the cold-cache figures (the page cache is dropped).
set -euo pipefail
cd "$(dirname "$0")/.."

build=${1:-build}
processes=${2:-3}
shift $(($# < 2 ? $# : 2))
[ "${1:-}" = "--" ] && shift
bench=$build/bench/window_bench
samples=$(mktemp)
trap 'rm -f "$samples"' EXIT

for i in $(seq "$processes"); do
  echo "=== process $i of $processes ==="
  QTWEBENGINE_DISABLE_SANDBOX=1 xvfb-run -a -s "-screen 0 1920x1080x24" \
    "$bench" --samples "$samples" "$@"
done

echo
echo "=== all $processes processes pooled: median (lowest .. highest, measurements) ==="
python3 - "$samples" <<'PYTHON'
import statistics
import sys

values = {}
with open(sys.argv[1]) as lines:
    for line in lines:
        name, value = line.split()
        values.setdefault(name, []).append(float(value))
for name in sorted(values):
    v = values[name]
    print(f"{name:26} {statistics.median(v):10.3f}  ({min(v):.3f} .. {max(v):.3f}, {len(v)})")
PYTHON

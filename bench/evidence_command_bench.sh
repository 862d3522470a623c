#!/usr/bin/env bash
# Evidence package benchmark: tavrel-cli evidence for a +-60 s incident on the
# sample card (the bag with its verified originals, the clip, the track,
# telemetry, events and statistics files and report.pdf) against a peer doing
# the least such a package needs, in the same run, taking turns run by run:
# cp of the same originals into a fresh folder, then sha256sum of the copies.
#
#   warm   the page cache holds the card (each command runs once first)
#   cold   the page cache is dropped before every single run. Needs root
#          (sync; echo 3 > /proc/sys/vm/drop_caches); otherwise the cold
#          figures are left out and the report says so.
#
# Every figure is the median of RUNS runs with the lowest and highest beside
# it. The goal is at most 3 s cold for the package, its report included.
#
# usage: bench/evidence_command_bench.sh [BUILD_DIR] [RUNS]
set -euo pipefail
cd "$(dirname "$0")/.."

build=${1:-build}
runs=${2:-7}
cli=$build/tools/cli/tavrel-cli
samplegen=$build/tools/samplegen/tavrel-samplegen
card=$build/bench-evidence-card
out=$build/bench-evidence-out
run_number=0
at_seconds=120

if [ ! -d "$card" ]; then
  echo "writing the sample card into $card ..." >&2
  "$samplegen" folder "$card" >/dev/null
fi
rm -rf "$out"
mkdir -p "$out"

# The originals the package takes, found by a first package: the peer copies
# the same files.
"$cli" evidence "$card" --run "$run_number" --at "$at_seconds" -o "$out/first" >/dev/null 2>&1
originals=()
for name in $(ls "$out/first/data/originals"); do
  originals+=("$(find "$card" -name "$name" -type f | head -1)")
done
payload_bytes=$(du -sb "$out/first/data" | cut -f1)
rm -rf "$out/first"

package() {
  "$cli" evidence "$card" --run "$run_number" --at "$at_seconds" -o "$out/package" >/dev/null 2>&1
}
copy_and_hash() {
  mkdir "$out/copy"
  cp "${originals[@]}" "$out/copy/"
  sha256sum "$out/copy/"* >/dev/null
}
clean() { rm -rf "$out/package" "$out/copy"; }
drop_caches() {
  sync
  echo 3 >/proc/sys/vm/drop_caches
}

if [ "$(id -u)" = 0 ] && [ -w /proc/sys/vm/drop_caches ]; then
  modes=(warm cold)
else
  modes=(warm)
  echo "cold cache: not measured (dropping the page cache needs root)"
fi

samples=$(mktemp)
trap 'rm -f "$samples"; rm -rf "$out"' EXIT
names=("evidence" "cp + sha256sum")
commands=(package copy_and_hash)
for mode in "${modes[@]}"; do
  echo "timing $runs $mode runs ..." >&2
  if [ "$mode" = warm ]; then
    for command in "${commands[@]}"; do
      $command
      clean
    done
  fi
  for run in $(seq "$runs"); do
    for i in "${!names[@]}"; do
      clean
      sync
      [ "$mode" = cold ] && drop_caches
      start=$(date +%s.%N)
      ${commands[$i]}
      end=$(date +%s.%N)
      printf '%s\t%s\t%s\n' "$mode" "${names[$i]}" "$(echo "$end - $start" | bc -l)" >>"$samples"
    done
  done
done
clean

python3 - "$samples" "${#originals[@]}" "$payload_bytes" "${names[@]}" <<'PYTHON'
import statistics
import sys

path, originals, payload = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
names = sys.argv[4:]
timing = {}
with open(path) as lines:
    for line in lines:
        mode, name, value = line.rstrip("\n").split("\t")
        timing.setdefault(mode, {}).setdefault(name, []).append(float(value))

print(f"+-60 s package: {originals} originals, {payload / 1e6:.1f} MB of payload")
for mode, tools in timing.items():
    runs = len(tools[names[0]])
    print(f"\n{mode} page cache, {runs} runs each: seconds, median (lowest .. highest)")
    peer = statistics.median(tools[names[1]])
    for name in names:
        values = tools[name]
        median = statistics.median(values)
        print(f"  {name:16} {median:7.3f} ({min(values):.3f} .. {max(values):.3f})"
              f"  {median / peer:5.2f}x the peer")
cold = timing.get("cold", {}).get(names[0])
if cold:
    verdict = "met" if statistics.median(cold) <= 3 else "NOT met"
    print(f"\ngoal (at most 3 s cold, report included): {verdict}")
PYTHON

#!/usr/bin/env bash
# Folder scan benchmark: our catalog (tavrel-cli scan) against mediainfo and
# exiftool -fast2 on the same generated folder of one-minute recordings, each
# tool in one batch process, all in the same run, taking turns run by run.
#
#   warm   the page cache holds the folder (each tool reads it once first)
#   cold   the page cache is dropped before every single run: a card just
#          inserted. Needs root (sync; echo 3 > /proc/sys/vm/drop_caches);
#          otherwise the cold figures are left out and the report says so.
#
# Every figure is the median of RUNS runs with the lowest and highest beside
# it. The trip statistics and harsh events of the whole folder (tavrel-cli
# stats and events) take their turns beside the bare scan, which their ratio
# is given to. Then, for our scan: its system calls per recording by kind
# (strace -f -c, every thread), the bytes it reads per recording (asked for
# by its reads, and read from the disk with a cold cache), and its peak
# memory (largest resident set) for COUNT and twice COUNT recordings, with
# the growth per recording between the two; the same memory figures for
# events.
#
# usage: bench/scan_bench.sh [BUILD_DIR] [COUNT] [RUNS]
#   TAVREL_BASELINE_CLI=/path/to/tavrel-cli  times another build of the tool
#   (an earlier version, say): its scan, stats and events as more peers, in
#   the same turns.
# Recordings are one minute at 30 frames a second, with a small picture to keep
# the folder a few gigabytes: a scan reads headers, index and telemetry only.
set -euo pipefail
cd "$(dirname "$0")/.."

build=${1:-build}
count=${2:-2000}
runs=${3:-5}
cli=$build/tools/cli/tavrel-cli
samplegen=$build/tools/samplegen/tavrel-samplegen
baseline=${TAVREL_BASELINE_CLI:-}

folder_of() { echo "$build/bench-folder-$1"; }
make_folder() {
  local folder
  folder=$(folder_of "$1")
  if [ ! -d "$folder" ]; then
    echo "writing $1 recordings into $folder ..." >&2
    "$samplegen" bench-folder "$folder" --count "$1" --fps 30 --width 64 --height 48 >/dev/null
  fi
}
make_folder "$count"
make_folder $((2 * count))
folder=$(folder_of "$count")
files=$(find -L "$folder" -type f -name '*.AVI' | wc -l)

listed() { "$1" scan "$2" | python3 -c 'import json,sys; print(len(json.load(sys.stdin)["files"]))'; }
for tool in "$cli" ${baseline:+"$baseline"}; do
  n=$(listed "$tool" "$folder")
  [ "$n" = "$files" ] || { echo "$tool listed $n of $files recordings" >&2; exit 1; }
done

if [ "$(id -u)" = 0 ] && [ -w /proc/sys/vm/drop_caches ]; then
  modes=(warm cold)
else
  modes=(warm)
  echo "cold cache: not measured (dropping the page cache needs root)"
fi
drop_caches() {
  sync
  echo 3 >/proc/sys/vm/drop_caches
}

names=("catalog" "stats" "events" "mediainfo" "exiftool -fast2")
commands=("$cli scan $folder" "$cli stats $folder" "$cli events $folder"
  "mediainfo --Output=JSON $folder" "exiftool -fast2 -r -json -ext AVI $folder")
if [ -n "$baseline" ]; then
  names+=("baseline catalog" "baseline stats" "baseline events")
  commands+=("$baseline scan $folder" "$baseline stats $folder" "$baseline events $folder")
fi

samples=$(mktemp)
trap 'rm -f "$samples"' EXIT
seconds_of() {
  local start end
  start=$(date +%s.%N)
  $1 >/dev/null 2>&1
  end=$(date +%s.%N)
  echo "$end - $start" | bc -l
}

for mode in "${modes[@]}"; do
  echo "timing $runs $mode runs of ${#names[@]} tools on $files recordings ..." >&2
  if [ "$mode" = warm ]; then
    for command in "${commands[@]}"; do $command >/dev/null 2>&1; done
  fi
  for run in $(seq "$runs"); do
    for i in "${!names[@]}"; do
      [ "$mode" = cold ] && drop_caches
      printf '%s\t%s\t%s\n' "$mode" "${names[$i]}" "$(seconds_of "${commands[$i]}")" >>"$samples"
    done
  done
done

# Peak memory of our scan and of events, warm, for COUNT and twice COUNT
# recordings.
for command in scan events; do
  for n in "$count" $((2 * count)); do
    for run in $(seq "$runs"); do
      kb=$(/usr/bin/time -f %M "$cli" "$command" "$(folder_of "$n")" 2>&1 >/dev/null | tail -1)
      printf 'memory\t%s %s\t%s\n' "$command" "$n" "$kb" >>"$samples"
    done
  done
done

# Bytes per recording: what the scan's reads ask for (strace of pread64, the
# only call the reader reads with), and, cold, what the disk delivered to it
# (the block input the kernel counts for the process, read-ahead included).
trace=$(mktemp)
strace -f -e trace=pread64 -o "$trace" "$cli" scan "$folder" >/dev/null
# Calls cut by another thread's show their result on a "resumed" line.
awk '/pread64/ && match($0, /= [0-9]+$/) { bytes += substr($0, RSTART + 2) }
  END { print "bytes\tasked\t" bytes }' "$trace" >>"$samples"
rm -f "$trace"
if [ "${modes[-1]}" = cold ]; then
  for run in $(seq "$runs"); do
    drop_caches
    python3 -c 'import resource, subprocess, sys
subprocess.run(sys.argv[1:], stdout=subprocess.DEVNULL, check=True)
print("bytes\tdisk\t%d" % (resource.getrusage(resource.RUSAGE_CHILDREN).ru_inblock * 512))' \
      "$cli" scan "$folder" >>"$samples"
  done
fi

# System calls of our scan, every thread, by kind.
trace=$(mktemp)
strace -f -c -o "$trace" "$cli" scan "$folder" >/dev/null
# Rows: % time, seconds, usecs/call, calls, [errors,] name.
awk '$NF ~ /^[a-z_0-9]+$/ && $NF != "syscall" && $NF != "total" { print "syscall\t" $NF "\t" $4 }' \
  "$trace" >>"$samples"
rm -f "$trace"

python3 - "$samples" "$files" "$count" "${names[@]}" <<'PYTHON'
import statistics
import sys

path, files, count = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
names = sys.argv[4:]
timing, memory, calls, read = {}, {}, {}, {}
with open(path) as lines:
    for line in lines:
        kind, name, value = line.rstrip("\n").split("\t")
        if kind == "memory":
            command, n = name.split(" ")
            memory.setdefault(command, {}).setdefault(int(n), []).append(float(value) / 1024)
        elif kind == "bytes":
            read.setdefault(name, []).append(float(value))
        elif kind == "syscall":
            calls[name] = calls.get(name, 0) + int(value)
        else:
            timing.setdefault(kind, {}).setdefault(name, []).append(float(value))

def span(values, digits=3):
    return (f"{statistics.median(values):.{digits}f} "
            f"({min(values):.{digits}f} .. {max(values):.{digits}f})")

for mode, tools in timing.items():
    runs = len(tools[names[0]])
    print(f"\n{mode} page cache, {files} recordings, {runs} runs each: median (lowest .. highest)")
    print(f"  {'tool':18} {'seconds':>26} {'files/s':>9} {'catalog is':>11}")
    ours = statistics.median(tools[names[0]])
    for name in names:
        median = statistics.median(tools[name])
        ratio = "" if name == names[0] else f"{median / ours:10.1f}x"
        print(f"  {name:18} {span(tools[name]):>26} {files / median:9.0f} {ratio:>11}")

print(f"\nsystem calls of one scan of {files} recordings, every thread (strace -f -c):")
total = sum(calls.values())
for name, n in sorted(calls.items(), key=lambda item: -item[1]):
    print(f"  {name:18} {n:7d} {n / files:8.3f} per recording")
print(f"  {'all':18} {total:7d} {total / files:8.3f} per recording")

print(f"\nbytes read per recording by the scan:")
print(f"  asked for by its reads      {statistics.median(read['asked']) / files / 1024:8.2f} KB")
if "disk" in read:
    per = [value / files / 1024 for value in read["disk"]]
    print(f"  from the disk, cold         {span(per, 2):>24} KB (read-ahead included)")

for command, sizes in memory.items():
    print(f"\npeak memory of {command} (largest resident set), MB: median (lowest .. highest)")
    for n in sorted(sizes):
        print(f"  {n:5d} recordings {span(sizes[n], 1):>24}")
    small, large = sorted(sizes)
    growth = (statistics.median(sizes[large]) - statistics.median(sizes[small])) * 1024 * 1024
    print(f"  growth: {growth / (large - small) / 1024:.2f} KB per recording "
          f"({small} to {large})")
PYTHON

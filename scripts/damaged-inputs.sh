#!/usr/bin/env bash
# Runs tavrel-cli over damaged and hostile inputs, as a hostile user would,
# and reports what it cost and what it broke. Not a test of results: the
# tests hold those. Goals: no crash, no hang, every failure reported by the
# exit status, every KML and GPX written well-formed, no file that was there
# before changed.
#
# The inputs: recordings cut off at many offsets; telemetry and other chunks
# declaring sizes up to 4 GiB, in short files and in large sparse ones; zero
# tails up to the FAT32 maximum file size; FIFOs, links (to files, nowhere,
# themselves, devices, folders) and unreadable files and folders in place of
# recordings; names that are not UTF-8 or hold control characters; fixes off
# the globe; exports into a full file system and beyond a file size limit;
# output to /dev/full and to a closed standard output; GPX written over
# recordings, links and others' files.
#
# Every command runs twice: built with AddressSanitizer and
# UndefinedBehaviorSanitizer (crashes and memory errors), and built as
# released under an address-space limit (prlimit --as: the sanitizers reserve
# terabytes of shadow address space, so they take a resident-size limit
# instead), both under a time limit. Time and peak memory come from
# /usr/bin/time. Run as root: some inputs need a small tmpfs, and the
# unreadable ones are read as the user nobody.
#
# usage: scripts/damaged-inputs.sh [SANITIZER_BUILD [PLAIN_BUILD]]
#   (default build-sanitize and build; configured and built when missing)
# MEMORY_LIMIT (bytes, default 2 GiB) and TIME_LIMIT (seconds, default 60);
# KEEP_WORK=1 keeps the inputs and every run's output for a look.
set -euo pipefail
cd "$(dirname "$0")/.."

sanitize_dir=${1:-build-sanitize}
plain_dir=${2:-build}
memory_limit=${MEMORY_LIMIT:-2147483648}
time_limit=${TIME_LIMIT:-60}

if [ "$(id -u)" -ne 0 ]; then
  echo "damaged-inputs: run as root (a small tmpfs, and reading as nobody)" >&2
  exit 2
fi

echo "== building tavrel-cli with the sanitizers ($sanitize_dir) and as released ($plain_dir)"
if [ ! -f "$sanitize_dir/CMakeCache.txt" ]; then
  cmake -S . -B "$sanitize_dir" -G Ninja -DCMAKE_CXX_COMPILER="$(command -v clang++-14)" \
    -DCMAKE_BUILD_TYPE=Debug -DTAVREL_WERROR=ON -DTAVREL_SANITIZE=ON -DTAVREL_BUILD_BENCH=OFF
fi
if ! grep -qx 'TAVREL_SANITIZE:BOOL=ON' "$sanitize_dir/CMakeCache.txt"; then
  echo "damaged-inputs: $sanitize_dir is not a sanitizer build" >&2
  exit 2
fi
if [ ! -f "$plain_dir/CMakeCache.txt" ]; then
  cmake -S . -B "$plain_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTAVREL_WERROR=ON
fi
cmake --build "$sanitize_dir" --target tavrel-cli
cmake --build "$plain_dir" --target tavrel-cli tavrel-samplegen
sanitized_cli=$(realpath "$sanitize_dir/tools/cli/tavrel-cli")
plain_cli=$(realpath "$plain_dir/tools/cli/tavrel-cli")
samplegen=$(realpath "$plain_dir/tools/samplegen/tavrel-samplegen")

work=$(mktemp -d "${TMPDIR:-/tmp}/tavrel-damaged.XXXXXX")
chmod 755 "$work"
mounted=()
cleanup() {
  for point in "${mounted[@]}"; do umount "$point" 2>/dev/null || true; done
  if [ -n "${KEEP_WORK:-}" ]; then
    echo "inputs, outputs and every run's output and errors kept in $work"
    return
  fi
  chmod -R u+rwX "$work" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
# A write beyond RLIMIT_FSIZE then fails with EFBIG, as a full card fails
# with ENOSPC, instead of killing the program.
trap '' XFSZ

gen() { "$samplegen" "$@" >/dev/null 2>&1; }
inputs=0
input() { inputs=$((inputs + 1)); }

# The cases: expected exit statuses ("0", "1", "0|1"), a label, who runs it
# (root or nobody), where standard output goes (file, full, closed), an
# optional file size limit, then the arguments, kept NUL-separated because
# names may hold any byte.
mkdir -p "$work/cases" "$work/runs"
case_count=0
add() {
  local expect=$1 label=$2 user=$3 output=$4 fsize=$5
  shift 5
  case_count=$((case_count + 1))
  local file
  file=$(printf '%s/cases/%05d' "$work" "$case_count")
  printf '%s\n%s\n%s\n%s\n%s\n' "$expect" "$label" "$user" "$output" "$fsize" >"$file.meta"
  printf '%s\0' "$@" >"$file.args"
}
# Every command the tool has, over one recording and its folder.
add_all() {
  local expect=$1 label=$2 file=$3 out=$4
  add "$expect" "$label: info" root file - info "$file"
  add "$expect" "$label: track" root file - track "$file"
  add "$expect" "$label: track --gsensor" root file - track --gsensor "$file"
  add "$expect" "$label: kml" root file - kml "$file" --folder "$out"
}

echo "== making the inputs in $work"
mkdir -p "$work/base" "$work/big" "$work/outs"
gen recording "$work/base/FILE0001.AVI" --seconds 6 --fps 5 --gps-rate 5
# A long track, whose exports take a few hundred kilobytes.
gen recording "$work/big/FILE0002.AVI" --seconds 60 --fps 1 --gps-rate 10
base=$work/base/FILE0001.AVI
base_size=$(stat -c %s "$base")
read -r gps_offset gsensor_offset < <("$plain_cli" info "$base" |
  python3 -c 'import json, sys; info = json.load(sys.stdin); print(info["gpsOffset"], info["gsensorOffset"])')

# Cut off at many offsets: through the headers byte by byte in steps of 4,
# across the file, and around both telemetry chunks.
offsets=()
for ((at = 0; at < 512; at += 4)); do offsets+=("$at"); done
for ((at = 512; at < base_size; at += base_size / 150)); do offsets+=("$at"); done
for chunk in "$gps_offset" "$gsensor_offset"; do
  for ((delta = -12; delta <= 40; delta += 4)); do offsets+=($((chunk + delta))); done
done
offsets+=($((base_size - 1)))
for at in $(printf '%s\n' "${offsets[@]}" | sort -n -u); do
  if [ "$at" -lt 0 ] || [ "$at" -ge "$base_size" ]; then continue; fi
  folder=$work/cut/$at
  mkdir -p "$folder"
  head -c "$at" "$base" >"$folder/FILE0001.AVI"
  input
  add_all "0|1" "cut at $at" "$folder/FILE0001.AVI" "$work/outs/cut/$at"
done
add "0|1" "cut: scan" root file - scan "$work/cut"
add "0|1" "cut: gpx" root file - gpx "$work/cut" -o "$work/outs/cut.gpx"

# Declared sizes: near 4 GiB in a short file and in a sparse one that holds
# them, and just beyond the file.
for id in gps0 gsen gpsa gsea idx1 movi hdrl avih strh strf IDIT; do
  for size in 4294967295 4294967000 $((base_size + 1)); do
    for sparse in short sparse; do
      [ "$sparse" = sparse ] && [ "$size" -lt 4294967000 ] && continue
      folder=$work/declared/$id-$size-$sparse
      mkdir -p "$folder"
      gen recording "$folder/FILE0001.AVI" --seconds 6 --fps 5 --declare "$id=$size" || continue
      [ "$sparse" = sparse ] && truncate -s 5G "$folder/FILE0001.AVI"
      input
      add_all "0|1" "$id declares $size ($sparse)" "$folder/FILE0001.AVI" "$work/outs/declared"
    done
  done
done
add "0|1" "declared sizes: scan" root file - scan "$work/declared"
add "0|1" "declared sizes: gpx" root file - gpx "$work/declared" -o "$work/outs/declared.gpx"

# Zero tails up to the FAT32 maximum, of a whole recording and of one whose
# telemetry also declares a huge size.
mkdir -p "$work/tail/a" "$work/tail/b"
cp "$base" "$work/tail/a/FILE0001.AVI"
truncate -s 4294967295 "$work/tail/a/FILE0001.AVI"
gen recording "$work/tail/b/FILE0001.AVI" --seconds 6 --fps 5 --declare gps0=4000000000
truncate -s 4294967295 "$work/tail/b/FILE0001.AVI"
for name in a b; do
  input
  add_all "0|1" "zero tail $name" "$work/tail/$name/FILE0001.AVI" "$work/outs/tail"
done
add "0|1" "zero tails: scan" root file - scan "$work/tail"
add "0|1" "zero tails: gpx" root file - gpx "$work/tail" -o "$work/outs/tail.gpx"

# Special files and links in place of recordings.
special=$work/special
mkdir -p "$special/card/MOVIE" "$work/elsewhere"
cp "$base" "$work/elsewhere/target.AVI"
chmod 444 "$work/elsewhere/target.AVI"
mkfifo "$special/card/FILE0001.AVI"
ln -s "$work/elsewhere/target.AVI" "$special/card/FILE0002.AVI"
ln -s "$work/nowhere.AVI" "$special/card/FILE0003.AVI"
ln -s FILE0004.AVI "$special/card/FILE0004.AVI"
ln -s /dev/zero "$special/card/FILE0005.AVI"
ln -s /dev/urandom "$special/card/FILE0006.AVI"
ln -s "$special/card" "$special/card/MOVIE/FILE0007.AVI"
ln -s .. "$special/card/MOVIE/LOOP"
mkdir "$special/card/FILE0008.AVI"
for entry in "$special"/card/FILE000*.AVI "$special/card/MOVIE/FILE0007.AVI" /dev/zero /dev/null; do
  input
  add_all "0|1" "special ${entry#"$work"/}" "$entry" "$work/outs/special"
done
add "0|1" "special: scan" root file - scan "$special/card"
add "0|1" "special: gpx" root file - gpx "$special/card" -o "$work/outs/special.gpx"

# Unreadable files and folders, read by a user who may not.
locked=$work/unreadable
mkdir -p "$locked/card/MOVIE" "$locked/closed" "$work/outs/unreadable-ro"
cp "$base" "$locked/card/FILE0001.AVI"
cp "$base" "$locked/card/MOVIE/FILE0002.AVI"
chmod 000 "$locked/card/FILE0001.AVI" "$locked/card/MOVIE"
chmod 000 "$locked/closed"
chmod 555 "$work/outs/unreadable-ro"
input
input
input
for command in info track kml; do
  if [ $command = kml ]; then
    add "1" "unreadable file: kml" nobody file - kml "$locked/card/FILE0001.AVI" \
      --folder "$work/outs/unreadable"
  else
    add "0|1" "unreadable file: $command" nobody file - $command "$locked/card/FILE0001.AVI"
  fi
done
add "0|1" "unreadable folder: scan" nobody file - scan "$locked/card"
add "0|1" "unlistable card: scan" nobody file - scan "$locked/closed"
add "0|1" "unreadable: gpx" nobody file - gpx "$locked/card" -o "$work/outs/unreadable.gpx"
mkdir -p "$locked/readable"
cp "$base" "$locked/readable/FILE0001.AVI"
add "1" "unwritable folder: kml" nobody file - kml "$locked/readable/FILE0001.AVI" \
  --folder "$work/outs/unreadable-ro"

# Names that are not UTF-8 or hold control characters, in folders and files.
names=$work/names
mkdir -p "$names"
name_list=(
  $'MOVIE/FILE0001 bad\xC3(.MOV' $'R\x80\xBF/FILE0002.AVI' $'over\xC0\xAF/FILE0003.AVI'
  $'sur\xED\xA0\x80/FILE0004.AVI' $'big\xF4\x90\x80\x80/FILE0005.AVI'
  $'MOVIE/FILE0006 cut\xF0\x9F\x98' $'bell\x07esc\x1B[31m/FILE0007\x7F\x01.MOV'
  $'line\nfeed\rreturn/FILE0008\tA.MOV' $'c1\xC2\x85/FILE0009\xEF\xBF\xBF.MOV'
  $'R&D <1>/FILE0010&<1>.MOV' $'quote"\'/FILE0011 ]]>.MOV'
)
second=0
for name in "${name_list[@]}"; do
  mkdir -p "$names/$(dirname "$name")"
  gen recording "$names/$name" --seconds 3 --fps 2 --start "2012-05-01 11:00:$(printf %02d $second)"
  second=$((second + 3))
  input
  add "0" "bad name: kml" root file - kml "$names/$name" --root "$names" \
    --folder "$work/outs/names"
  add "0" "bad name: info" root file - info "$names/$name"
done
add "0" "bad names: scan" root file - scan "$names"
add "0" "bad names: gpx" root file - gpx "$names" -o "$work/outs/names.gpx"

# Fixes off the globe, and on its edge.
globe=$work/globe
for shift in 70,0 -130,0 0,60 0,-310 170,70 -115,-302 64.9,58.45; do
  folder=$globe/${shift/,/_}
  mkdir -p "$folder"
  gen recording "$folder/FILE0001.AVI" --seconds 4 --fps 2 --gps-rate 5 --shift-fixes "$shift"
  input
  add_all "0" "fixes moved by $shift" "$folder/FILE0001.AVI" "$work/outs/globe/${shift/,/_}"
  add "0" "fixes moved by $shift: gpx" root file - gpx "$folder" -o "$work/outs/globe-${shift/,/_}.gpx"
done

# Exports into a full file system and beyond a file size limit: each holds
# the earlier exports the new ones would replace, which must survive.
full=$work/full
mkdir -p "$full/tmpfs" "$full/limit"
if mount -t tmpfs -o size=256k tmpfs "$full/tmpfs" 2>/dev/null; then
  mounted+=("$full/tmpfs")
  full_targets=("$full/tmpfs" "$full/limit")
else
  echo "(no tmpfs could be mounted: the full file system is left out)"
  full_targets=("$full/limit")
fi
for target in "${full_targets[@]}"; do
  "$plain_cli" kml "$work/big/FILE0002.AVI" --folder "$target" >/dev/null
  "$plain_cli" gpx "$work/big" -o "$target/all.gpx"
  input
done
if mountpoint -q "$full/tmpfs"; then
  # Full, but for two pages: the exports start and fail part way.
  cat /dev/zero >"$full/tmpfs/filler" 2>/dev/null || true
  truncate -s -8K "$full/tmpfs/filler"
fi
for target in "${full_targets[@]}"; do
  fsize=-
  [ "$target" = "$full/limit" ] && fsize=8192
  add "1" "full ${target##*/}: kml" root file "$fsize" kml "$work/big/FILE0002.AVI" \
    --folder "$target"
  add "1" "full ${target##*/}: gpx" root file "$fsize" gpx "$work/big" -o "$target/all.gpx"
done

# Standard output that cannot be written, and GPX aimed at what is not ours.
for output in full closed; do
  add "1" "stdout $output: info" root $output - info "$base"
  add "1" "stdout $output: scan" root $output - scan "$work/base"
  add "1" "stdout $output: track" root $output - track "$base"
  add "1" "stdout $output: track --gsensor" root $output - track --gsensor "$base"
  add "1" "stdout $output: kml" root $output - kml "$base" --folder "$work/outs/stdout"
done
input
targets=$work/targets
mkdir -p "$targets/card"
cp "$base" "$targets/card/FILE0001.AVI"
cp "$base" "$targets/card/EVGS0002.AVI"
chmod 444 "$targets/card/EVGS0002.AVI"
printf '<?xml version="1.0"?>\n<gpx creator="someone else"/>\n' >"$targets/notes.gpx"
ln -s "$targets/card/FILE0001.AVI" "$targets/link.gpx"
ln -s "$targets/notes.gpx" "$targets/link-to-notes.gpx"
for target in "$targets/card/FILE0001.AVI" "$targets/card/EVGS0002.AVI" "$targets/notes.gpx" \
  "$targets/link.gpx" "$targets/link-to-notes.gpx" "$targets/card" /dev/full /dev/null \
  "$targets/card/./../card/FILE0001.AVI"; do
  input
  add "1" "gpx over ${target#"$work"/}" root file - gpx "$targets/card" -o "$target"
done
add "1" "kml into a file" root file - kml "$base" --folder "$targets/notes.gpx"
add "1" "kml into /dev/full" root file - kml "$base" --folder /dev/full

# What was there before, as it was: content, mode and type of every entry
# (links by their target's name). Files beyond 64 MiB are sparse inputs of
# gigabytes: their first and last 4 MiB, size and change time stand for them.
fingerprint() {
  find "$work" -path "$work/runs" -prune -o -path "$work/cases" -prune -o -print0 |
    sort -z | while IFS= read -r -d '' path; do
      if [ -L "$path" ]; then
        printf '%s\t%s\t%s\n' "$path" link "$(readlink "$path")"
      elif [ -f "$path" ]; then
        local size sum
        size=$(stat -c %s "$path")
        if [ "$size" -gt $((64 << 20)) ]; then
          sum=$({ head -c 4M "$path"; tail -c 4M "$path"; } | sha256sum)
          sum="${sum%% *} $(stat -c '%s %Z' "$path")"
        else
          sum=$(sha256sum <"$path")
          sum=${sum%% *}
        fi
        printf '%s\t%s\t%s\n' "$path" "$(stat -c %a "$path")" "$sum"
      else
        printf '%s\t%s\t%s\n' "$path" "$(stat -c %a "$path")" "$(stat -c %F "$path")"
      fi
    done
}
fingerprint >"$work/runs/before"
preexisting=$(wc -l <"$work/runs/before")

echo "== running $case_count commands over $inputs inputs, twice"
crashes=0
hangs=0
unexpected=0
slowest=0
slowest_label=
largest=0
largest_label=
largest_sanitized=0
largest_sanitized_label=
sanitizer_options="detect_leaks=1:abort_on_error=1:hard_rss_limit_mb=$((memory_limit >> 20))"
for meta in "$work"/cases/*.meta; do
  mapfile -t fields <"$meta"
  expect=${fields[0]}
  label=${fields[1]}
  user=${fields[2]}
  output=${fields[3]}
  fsize=${fields[4]}
  mapfile -d '' args <"${meta%.meta}.args"
  for build in sanitized plain; do
    run=${meta%.meta}
    run=$work/runs/${run##*/}-$build
    limits=()
    [ "$fsize" != - ] && limits+=(--fsize="$fsize")
    if [ $build = plain ]; then
      cli=$plain_cli
      limits+=(--as="$memory_limit")
    else
      cli=$sanitized_cli
    fi
    as_user=()
    [ "$user" = nobody ] && as_user=(setpriv --reuid=nobody --regid=nogroup --clear-groups --)
    # Standard output is closed by the tool's own process: closed any
    # earlier, the time report would open the free descriptor in its place.
    closing=()
    # shellcheck disable=SC2016 # expanded by that shell
    [ "$output" = closed ] && closing=(sh -c 'exec "$0" "$@" >&-')
    command=(timeout -k 5 "$time_limit" /usr/bin/time -f '%e %M %x' -o "$run.time"
      env ASAN_OPTIONS="$sanitizer_options" UBSAN_OPTIONS=print_stacktrace=1
      prlimit "${limits[@]}" -- "${as_user[@]}" "${closing[@]}" "$cli" "${args[@]}")
    status=0
    case $output in
      file | closed) "${command[@]}" >"$run.out" 2>"$run.err" || status=$? ;;
      full) "${command[@]}" >/dev/full 2>"$run.err" || status=$? ;;
    esac
    if [ "$status" -eq 124 ] || [ "$status" -eq 137 ]; then
      hangs=$((hangs + 1))
      echo "HANG ($build): $label" | tr -c '[:print:]\n' '?'
      continue
    fi
    if grep -q 'terminated by signal' "$run.time" ||
      grep -qE 'Sanitizer|runtime error:|terminate called|bad_alloc' "$run.err"; then
      crashes=$((crashes + 1))
      echo "CRASH ($build): $label" | tr -c '[:print:]\n' '?'
      head -20 "$run.err"
      continue
    fi
    if ! grep -qxE "$expect" <<<"$status"; then
      unexpected=$((unexpected + 1))
      echo "exit $status, not $expect ($build): $label" | tr -c '[:print:]\n' '?'
    fi
    read -r seconds kilobytes _ < <(tail -1 "$run.time")
    if [ $build = plain ]; then
      if [ "$(echo "$seconds > $slowest" | bc)" = 1 ]; then
        slowest=$seconds slowest_label=$label
      fi
      if [ "$kilobytes" -gt "$largest" ]; then
        largest=$kilobytes largest_label=$label
      fi
    elif [ "$kilobytes" -gt "$largest_sanitized" ]; then
      largest_sanitized=$kilobytes largest_sanitized_label=$label
    fi
  done
done

echo "== checking the outputs and the files that were there before"
# Every KML and GPX written is well-formed XML; GPX and CSV hold positions
# on the globe only.
malformed=$(python3 - "$work/outs" "$work/runs" <<'EOF'
import csv, glob, os, sys
import xml.etree.ElementTree as ET
outs, runs = sys.argv[1], sys.argv[2]
bad = 0
for root, _, files in os.walk(outs.encode()):
    for name in files:
        path = os.path.join(root, name)
        if not name.lower().endswith((b".kml", b".gpx")) or os.path.islink(path):
            continue
        try:
            tree = ET.parse(path)
        except Exception as error:
            print("not well-formed:", path, error, file=sys.stderr)
            bad += 1
            continue
        if name.lower().endswith(b".gpx"):
            for point in tree.iter("{http://www.topografix.com/GPX/1/1}trkpt"):
                lat, lon = float(point.get("lat")), float(point.get("lon"))
                if not (-90 <= lat <= 90 and -180 <= lon < 180):
                    print("off the globe:", path, lat, lon, file=sys.stderr)
                    bad += 1
for out in glob.glob(os.path.join(runs, "*.out")):
    with open(out, newline="", errors="replace") as text:
        rows = list(csv.reader(text))
    if rows and rows[0][:3] == ["time_ms", "latitude", "longitude"]:
        for row in rows[1:]:
            if not (abs(float(row[1])) <= 90 and abs(float(row[2])) <= 180):
                print("off the globe:", out, row, file=sys.stderr)
                bad += 1
print(bad)
EOF
)
fingerprint >"$work/runs/after"
destroyed=$(join -t $'\t' -v 1 <(sort "$work/runs/before") <(sort "$work/runs/after") | wc -l)
if [ "$destroyed" -ne 0 ]; then
  join -t $'\t' -v 1 <(sort "$work/runs/before") <(sort "$work/runs/after") |
    cut -f 1 | tr -c '[:print:]\n' '?' | sed 's/^/changed or gone: /'
fi

echo
echo "inputs tried:            $inputs ($case_count commands, each with both builds)"
echo "slowest (as released):   $slowest s ($slowest_label)" | tr -c '[:print:]\n' '?'
echo "largest peak memory:     $((largest / 1024)) MB as released ($largest_label)," \
  "$((largest_sanitized / 1024)) MB with the sanitizers ($largest_sanitized_label)" |
  tr -c '[:print:]\n' '?'
echo "crashes:                 $crashes"
echo "hangs (over ${time_limit} s):       $hangs"
echo "unexpected exit status:  $unexpected"
echo "malformed outputs:       $malformed"
echo "files destroyed:         $destroyed of $preexisting there before"
[ $((crashes + hangs + unexpected + malformed + destroyed)) -eq 0 ]

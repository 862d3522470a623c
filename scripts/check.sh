#!/usr/bin/env bash
# Quality gates beyond the tests: formatting, the recording core built and
# tested alone (no Qt), every test under AddressSanitizer and
# UndefinedBehaviorSanitizer, and timed libFuzzer runs of the recording
# reader and of telemetry loading and export. Any finding fails the run.
# Expects scripts/install-deps.sh to have run.
set -euo pipefail
cd "$(dirname "$0")/.."

# Configures a build folder with the given compiler. A folder configured
# before with another compiler would silently keep them: it is made anew.
configure() {
  local dir=$1 cxx
  cxx=$(command -v "$2")
  shift 2
  if [ -f "$dir/CMakeCache.txt" ] &&
     ! grep -qx "CMAKE_CXX_COMPILER:[A-Z]*=$cxx" "$dir/CMakeCache.txt"; then
    rm -rf "$dir"
  fi
  cmake -S . -B "$dir" -G Ninja -DCMAKE_CXX_COMPILER="$cxx" "$@"
}

fuzz_seconds=${FUZZ_SECONDS:-30}

echo "== formatting"
git ls-files '*.h' '*.cpp' | xargs clang-format-14 --dry-run --Werror

echo "== the recording core alone, without Qt"
configure build-coreonly g++ -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTAVREL_WERROR=ON \
  -DTAVREL_CORE_ONLY=ON -DTAVREL_BUILD_BENCH=OFF
cmake --build build-coreonly
ctest --test-dir build-coreonly --output-on-failure -j "$(nproc)"

echo "== tests under ASan and UBSan"
configure build-sanitize clang++-14 -DCMAKE_BUILD_TYPE=Debug \
  -DTAVREL_WERROR=ON -DTAVREL_SANITIZE=ON -DTAVREL_BUILD_BENCH=OFF
cmake --build build-sanitize
# Without a session bus the engine's screen-saver inhibitor has the bus
# library fork the process to start one, and a sanitized child of a
# many-threaded process can hang in the allocator before it runs anything:
# an address that cannot be reached fails at once instead.
sanitized_tests() {
  DBUS_SESSION_BUS_ADDRESS=${DBUS_SESSION_BUS_ADDRESS:-unix:path=/dev/null/no-session-bus} \
  ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
    xvfb-run -a -s "-screen 0 1920x1080x24" \
    ctest --test-dir build-sanitize --output-on-failure "$@"
}
sanitized_log=$(mktemp)
if ! sanitized_tests -j "$(nproc)" --output-log "$sanitized_log"; then
  # LeakSanitizer's tracer now and then crashes itself while it stops the
  # threads of a process that has passed, for the leak check at its exit (a
  # fault of the sanitizer runtime, not a finding). Only when that crash is
  # all that failed are the failed tests run once more; a failed test, a
  # sanitizer's finding or a timeout fails the run at once.
  if grep -q "LeakSanitizer has encountered a fatal error" "$sanitized_log" &&
     ! grep -Eq '\[  FAILED  \]|ERROR: (AddressSanitizer|LeakSanitizer: detected)|runtime error:|\*\*\*Timeout' \
       "$sanitized_log"; then
    echo "== the sanitizer's own tracer crashed: the tests it failed, once more"
    sanitized_tests --rerun-failed
  else
    exit 1
  fi
fi
rm -f "$sanitized_log"

echo "== fuzzing the recording reader, telemetry export and joining, ${fuzz_seconds} s each"
configure build-fuzz clang++-14 -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DTAVREL_SANITIZE=ON -DTAVREL_FUZZ=ON -DTAVREL_CORE_ONLY=ON -DTAVREL_BUILD_TESTS=OFF \
  -DTAVREL_BUILD_BENCH=OFF
cmake --build build-fuzz --target fuzz_readrecording fuzz_telemetry fuzz_join fuzz_seeds
mkdir -p build-fuzz/findings
# The targets write their scratch files at every run, and the exports are
# flushed to disk: in memory, where there is such a file system, that costs
# nothing and leaves nothing behind.
scratch=$(mktemp -d -p /dev/shm 2>/dev/null || mktemp -d)
trap 'rm -rf "$scratch"' EXIT
for target in fuzz_readrecording fuzz_telemetry fuzz_join; do
  corpus=build-fuzz/corpus-$target
  rm -rf "$corpus" && mkdir -p "$corpus"
  build-fuzz/fuzz/fuzz_seeds "$corpus"
  TMPDIR=$scratch build-fuzz/fuzz/$target -max_total_time="$fuzz_seconds" -timeout=10 \
    -artifact_prefix=build-fuzz/findings/ -print_final_stats=1 "$corpus"
done

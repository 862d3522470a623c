#!/usr/bin/env bash
# Installs what Tavrel needs to build, run and test, builds it with its tests
# and benchmarks and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh --for test
# Explicitly: a build folder first configured by the run command, before
# GoogleTest was installed, has them off.
scripts/build.sh build -DTAVREL_BUILD_TESTS=ON -DTAVREL_BUILD_BENCH=ON
# Tests that need real windows (video output, the web view) find an X server
# here; the others run offscreen or without a display at all.
xvfb-run -a -s "-screen 0 1920x1080x24" \
  ctest --test-dir build --output-on-failure -j "$(nproc)"

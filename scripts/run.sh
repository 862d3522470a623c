#!/usr/bin/env bash
# Installs what building and running Tavrel need, builds it, writes a sample
# SD-card folder of recordings into sample/ and starts the viewer on it from
# the repository folder. Its settings live where the installed viewer keeps
# them, in ~/.config/tavrel/Orlin.ini, unless the repository folder holds an
# Orlin.ini (as runs of earlier versions left there).
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh --for run
scripts/build.sh build

if [ ! -d sample ]; then
  build/tools/samplegen/tavrel-samplegen folder sample
fi
# The web view's browser refuses to run as root with its sandbox on.
if [ "$(id -u)" -eq 0 ]; then
  export QTWEBENGINE_DISABLE_SANDBOX=1
fi
exec build/app/tavrel sample

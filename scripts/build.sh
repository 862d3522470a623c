#!/usr/bin/env bash
# Configures and builds the project into build/ (or the folder given as $1);
# further arguments go to CMake's configure step.
set -euo pipefail
cd "$(dirname "$0")/.."

build_dir=${1:-build}
cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTAVREL_WERROR=ON "${@:2}"
cmake --build "$build_dir"

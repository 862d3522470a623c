#!/usr/bin/env bash
# Builds the Debian package of Tavrel, build-package/tavrel_VERSION_ARCH.deb,
# from a build of its own without tests, installed into /usr. Install it with
#   sudo apt-get install ./build-package/tavrel_*.deb
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh --for package
build_dir=build-package
cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTAVREL_WERROR=ON \
  -DTAVREL_BUILD_TESTS=OFF -DTAVREL_BUILD_BENCH=OFF
cmake --build "$build_dir"
rm -f "$build_dir"/tavrel_*.deb
(cd "$build_dir" && cpack -G DEB)
ls "$build_dir"/tavrel_*.deb

#!/usr/bin/env bash
# Takes the README's picture again, docs/screenshot.png (or the file given as
# $1): installs what building and running need and an X server, builds, writes
# the sample card into sample/ as the run command does, and starts the viewer
# on it on an X server of its own. The viewer's screenshot aid grabs the
# window as the screen shows it, the video included, once the first recording
# has played a few seconds with the map page loaded, and closes it.
set -euo pipefail
cd "$(dirname "$0")/.."
repository=$PWD
output=$(realpath -m "${1:-docs/screenshot.png}")

scripts/install-deps.sh --for screenshot
scripts/build.sh build

if [ ! -d sample ]; then
  build/tools/samplegen/tavrel-samplegen folder sample
fi
# The settings, the map's tile cache and the web engine's data of a fresh
# start, not the user's: the picture shows the window as it first opens.
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
export HOME=$scratch XDG_CONFIG_HOME=$scratch/config XDG_CACHE_HOME=$scratch/cache \
  XDG_DATA_HOME=$scratch/data
# The web view's browser refuses to run as root with its sandbox on.
if [ "$(id -u)" -eq 0 ]; then
  export QTWEBENGINE_DISABLE_SANDBOX=1
fi
mkdir -p "$(dirname "$output")"
rm -f "$output"
cd "$scratch"
TAVREL_SCREENSHOT=$output xvfb-run -a -s "-screen 0 1920x1080x24" \
  "$repository/build/app/tavrel" "$repository/sample"
if [ ! -s "$output" ]; then
  echo "no screenshot was taken" >&2
  exit 1
fi
echo "$output"

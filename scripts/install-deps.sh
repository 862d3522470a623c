#!/usr/bin/env bash
# Installs the Debian packages Tavrel needs, and the npm packages its map
# pages are built from.
#   --for run      what building and running the viewer need
#   --for package  that, and what building its Debian package needs
#   --for screenshot  that of run, and the X server scripts/screenshot.sh
#                  draws the viewer on
#   --for test     that, and what the tests, quality gates and benchmarks
#                  need (the default)
# Safe to run again, and then quiet and offline: the package lists are only
# refreshed and the npm packages only installed when something is missing or
# the lock file has changed.
set -euo pipefail
cd "$(dirname "$0")/.."

purpose="test"
case "${1:-}" in
  "") ;;
  --for) purpose=${2:-} ;;
  *) purpose=invalid ;;
esac

# Building and running the viewer.
run_packages=(
  build-essential cmake ninja-build pkg-config
  nlohmann-json3-dev libjpeg62-turbo-dev libexiv2-dev libssl-dev libgeographiclib-dev
  qt6-base-dev qt6-qpa-plugins qt6-webengine-dev qt6-webchannel-dev
  libvlc5 vlc-plugin-base vlc-plugin-video-output libvlc-dev
  fonts-noto-cjk fonts-liberation2
)
# CPack reads the executables' types with file(1) to find their libraries.
package_packages=(file)
# scripts/screenshot.sh runs the viewer on an X server of its own.
screenshot_packages=(xvfb xauth)
# The tests (GoogleTest, the X server, the peers the tests compare with, the
# installation's validators), the quality gates (sanitizers, libFuzzer,
# formatting) and the benchmarks.
test_packages=(
  git clang-14 libclang-rt-14-dev clang-format-14
  libgtest-dev libgmock-dev libbenchmark-dev libexpat1-dev
  ffmpeg mediainfo libimage-exiftool-perl strace bc python3 poppler-utils
  xvfb xauth locales tzdata appstream desktop-file-utils
)

case "$purpose" in
  run) packages=("${run_packages[@]}") ;;
  package) packages=("${run_packages[@]}" "${package_packages[@]}") ;;
  screenshot) packages=("${run_packages[@]}" "${screenshot_packages[@]}") ;;
  test) packages=("${run_packages[@]}" "${package_packages[@]}" "${test_packages[@]}") ;;
  *)
    echo "usage: $0 [--for run|package|screenshot|test]" >&2
    exit 2
    ;;
esac
if ! command -v npm >/dev/null; then
  packages+=(nodejs npm)
fi

sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
  sudo_cmd=(sudo)
fi

missing=()
for package in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "ok installed"; then
    missing+=("$package")
  fi
done
if [ ${#missing[@]} -gt 0 ]; then
  export DEBIAN_FRONTEND=noninteractive
  "${sudo_cmd[@]}" apt-get update -q
  "${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

# A comma-decimal locale, so the tests can prove that numbers written for the
# map page and the KML files never follow the user's locale.
if [ "$purpose" = test ] && ! locale -a 2>/dev/null | grep -qi '^de_DE\.utf-\?8$'; then
  "${sudo_cmd[@]}" sed -i 's/^# *\(de_DE\.UTF-8 UTF-8\)/\1/' /etc/locale.gen
  "${sudo_cmd[@]}" locale-gen
fi

# The map library and the offline world map, exactly as the lock file names
# them; the stamp remembers which lock file the installed packages came from.
web=resources/web
stamp=$web/node_modules/.installed-from-lock
if [ ! -f "$stamp" ] || ! cmp -s "$web/package-lock.json" "$stamp"; then
  (cd "$web" && npm ci --no-audit --no-fund --loglevel=error)
  cp "$web/package-lock.json" "$stamp"
fi

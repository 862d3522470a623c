#!/usr/bin/env bash
# Installs the build in $1 into the scratch root $2 as the Debian package
# does (prefix /usr) and checks what lands there: the file list, the desktop
# entry and the metainfo as their validators read them, the icon sizes, and
# the installed programs, run from there with a home of their own and far from
# the build folder, on the X server in $DISPLAY.
set -euo pipefail

build=$(realpath "$1")
root=$2
rm -rf "$root"
mkdir -p "$root"
root=$(realpath "$root")

DESTDIR="$root/install" cmake --install "$build" --prefix /usr >/dev/null
cd "$root/install"

app_id=org.tavrel.Tavrel
sizes="16 22 24 32 48 64 128 256"
expected=(
  usr/bin/tavrel
  usr/bin/tavrel-cli
  usr/lib/tavrel/tavrel-evidence
  "usr/share/applications/$app_id.desktop"
  "usr/share/metainfo/$app_id.metainfo.xml"
)
for size in $sizes; do
  expected+=("usr/share/icons/hicolor/${size}x${size}/apps/$app_id.png")
done
diff -u <(printf '%s\n' "${expected[@]}" | sort) <(find . -type f -printf '%P\n' | sort)

desktop-file-validate "usr/share/applications/$app_id.desktop"
appstreamcli validate --no-net "usr/share/metainfo/$app_id.metainfo.xml" >/dev/null

# A PNG's width and height are the big-endian words at bytes 16 and 20.
for size in $sizes; do
  icon="usr/share/icons/hicolor/${size}x${size}/apps/$app_id.png"
  read -r width height < <(od -An -tu1 -j16 -N8 "$icon" |
    awk '{ print $1*16777216 + $2*65536 + $3*256 + $4, $5*16777216 + $6*65536 + $7*256 + $8 }')
  if [ "$width $height" != "$size $size" ]; then
    echo "$icon is $width x $height" >&2
    exit 1
  fi
done

# Nothing installed may look for its libraries in the build folder.
for program in usr/bin/* usr/lib/tavrel/*; do
  if readelf -d "$program" | grep -E 'R(UN)?PATH' | grep -qF "$build"; then
    echo "$program looks for libraries in $build" >&2
    exit 1
  fi
done

# The programs as installed, started far from the build and the sources.
export HOME=$root/home
unset XDG_CONFIG_HOME
mkdir -p "$HOME"
cd "$HOME"
mkdir -p card/MOVIE
"$build/tools/samplegen/tavrel-samplegen" recording card/MOVIE/FILE0001.AVI \
  --seconds 4 --width 160 --height 120 --fps 5 >/dev/null
scan=$("$root/install/usr/bin/tavrel-cli" scan card)
grep -q '"name":"FILE0001.AVI"' <<<"$scan"
# The evidence command, which the installed tavrel-cli hands to the installed
# tavrel-evidence.
"$root/install/usr/bin/tavrel-cli" evidence card --run 0 --at 2 -o package >/dev/null 2>&1
test -s package/data/report.pdf
"$root/install/usr/bin/tavrel-cli" verify package >/dev/null
# Chromium refuses to run as root, which CI is, with its sandbox.
TAVREL_SCREENSHOT=$root/window.png QTWEBENGINE_DISABLE_SANDBOX=1 \
  "$root/install/usr/bin/tavrel" card/MOVIE/FILE0001.AVI
test -s "$root/window.png"
grep -q "^Folder=$HOME/card/MOVIE$" "$HOME/.config/tavrel/Orlin.ini"

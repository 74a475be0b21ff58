#!/bin/sh
# Installs the Debian packages the game, its data file generator and its tests need, if missing.
set -eu
packages="build-essential cmake pkg-config liballegro4-dev libloadpng4-dev libpng-dev freepats
          libx11-dev liballeggl4-dev libgtest-dev libbenchmark-dev python3 xvfb xdotool x11-apps sox
          clang-format"
missing=""
for p in $packages; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
done
[ -z "$missing" ] && exit 0
if [ "$(id -u)" -eq 0 ]; then sudo=""; else sudo="sudo"; fi
echo "Installing:$missing"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends $missing

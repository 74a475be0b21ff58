#!/bin/sh
# Installs the Debian packages the game, its data file generator, its package and its tests need,
# if missing. dpkg-dev finds the package's dependencies (dpkg-shlibdeps); lintian,
# desktop-file-utils, appstream and man-db check the package in the tests; x11-utils brings
# xmessage, the box the game shows when its sound cannot start (a test waits for it), and
# xwininfo; mingw-w64, wine and zip build the Windows zip and run it in the tests; emscripten and
# nodejs build the browser's folder (scripts/web.sh) and chromium runs it in the tests; clang and
# libclang-rt-dev (libFuzzer and the sanitizers' runtimes) build the fuzz targets (scripts/fuzz.sh).
set -eu
packages="build-essential cmake pkg-config liballegro4-dev libx11-dev liballeggl4-dev
          libloadpng4-dev libpng-dev freepats libgtest-dev libbenchmark-dev python3 xvfb xdotool
          x11-apps x11-utils sox clang-format dpkg-dev lintian desktop-file-utils appstream man-db
          g++-mingw-w64-x86-64-posix wine wine64 zip unzip emscripten nodejs chromium clang
          libclang-rt-dev"
missing=""
for p in $packages; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
done
[ -z "$missing" ] && exit 0
if [ "$(id -u)" -eq 0 ]; then sudo=""; else sudo="sudo"; fi
echo "Installing:$missing"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends $missing

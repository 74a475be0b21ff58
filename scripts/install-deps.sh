#!/bin/sh
# Installs the Debian packages of the needs named, if missing; with none named, of every need
# (what scripts/test.sh installs).
#
#   sh scripts/install-deps.sh [game] [tests] [package] [windows] [browser] [fuzz]
#
#   game     building the game and its data file and playing it (what scripts/play.sh installs):
#            the compiler, CMake, the library and its PNG loader, Python for the path tables'
#            check, freepats (the tune's instruments) and x11-utils (xmessage, the box the game
#            shows when its sound cannot start)
#   tests    the tests and benchmarks of the Linux game: GoogleTest, Google Benchmark and the
#            library's GL add-on (the benchmarks), Xvfb, xdotool and x11-apps (the game in a real
#            window), sox (the sound checks), clang-format (the style check)
#   package  the Debian package and its checks: dpkg-dev (dpkg-shlibdeps), lintian,
#            desktop-file-utils, appstream, man-db
#   windows  the Windows zip and its checks: mingw-w64, wine, zip, unzip; dpkg-dev (the library's
#            source from Debian's archive)
#   browser  the browser's folder and its checks: emscripten, nodejs, chromium; zip, brotli and
#            optipng (the folder's zip, compressed copies and icons); dpkg-dev
#   fuzz     the fuzz targets: clang and libclang-rt-dev (libFuzzer, the sanitizers' runtimes)
set -eu
game="build-essential cmake pkg-config liballegro4-dev libx11-dev libloadpng4-dev libpng-dev
      python3 freepats x11-utils"
tests="libgtest-dev libbenchmark-dev liballeggl4-dev xvfb xdotool x11-apps sox clang-format"
package="dpkg-dev lintian desktop-file-utils appstream man-db"
windows="dpkg-dev g++-mingw-w64-x86-64-posix wine wine64 zip unzip"
browser="dpkg-dev emscripten nodejs chromium zip brotli optipng"
fuzz="clang libclang-rt-dev"
[ $# -gt 0 ] || set -- game tests package windows browser fuzz
packages=""
for need in "$@"; do
    case "$need" in
    game) packages="$packages $game" ;;
    tests) packages="$packages $tests" ;;
    package) packages="$packages $package" ;;
    windows) packages="$packages $windows" ;;
    browser) packages="$packages $browser" ;;
    fuzz) packages="$packages $fuzz" ;;
    *)
        echo "install-deps.sh: no need called '$need' (game, tests, package, windows, browser, fuzz)" >&2
        exit 2
        ;;
    esac
done
missing=""
for p in $packages; do
    case " $missing " in *" $p "*) continue ;; esac
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
done
[ -z "$missing" ] && exit 0
if [ "$(id -u)" -eq 0 ]; then sudo=""; else sudo="sudo"; fi
echo "Installing:$missing"
$sudo apt-get update -qq
# shellcheck disable=SC2086 # one word per package
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends $missing

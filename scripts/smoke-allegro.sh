#!/bin/sh
# Checks that the cached Windows and browser builds of the Allegro library link and draw: builds
# tools/allegro_smoke against each (building the library first if it is not cached) and runs it,
# under wine and under node. Each must print the same pixel checksum as the same program built
# against Debian's Linux library. Usage: smoke-allegro.sh [windows|web]... (default: both)
set -eu
# shellcheck source=scripts/allegro-cache.sh
. "$(dirname "$0")/allegro-cache.sh"

[ $# -gt 0 ] || set -- windows web
for target in "$@"; do
    case $target in
    windows | web) ;;
    *) echo "usage: smoke-allegro.sh [windows|web]..." >&2; exit 2 ;;
    esac
done

install_missing g++ pkg-config liballegro4-dev
program=$here/tools/allegro_smoke/allegro_smoke.cpp
flags="-std=c++17 -O2 -Wall -Wextra -ffp-contract=off"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# shellcheck disable=SC2086,SC2046 # the flags are words
g++ $flags "$program" $(pkg-config --cflags --libs allegro) -o "$work/smoke-linux"
"$work/smoke-linux" >"$work/linux.out"
expected=$(grep checksum "$work/linux.out")
echo "linux:   $expected ($(head -n 1 "$work/linux.out"))"

status=0
check() {
    got=$(grep checksum "$work/$1.out" || true)
    if [ "$got" = "$expected" ]; then
        echo "$1: $got ($(head -n 1 "$work/$1.out")) same as Linux"
    else
        echo "$1: FAILED: '$got', Linux printed '$expected'" >&2
        cat "$work/$1.out" >&2
        status=1
    fi
}

for target in "$@"; do
    if [ "$target" = windows ]; then
        prefix=$(sh "$here/scripts/build-allegro-windows.sh")
        install_missing wine wine64
        # The libraries the library itself links against, for a program with no DLL of its own.
        # shellcheck disable=SC2086
        x86_64-w64-mingw32-g++-posix $flags -DALLEGRO_STATICLINK -I"$prefix/include" "$program" \
            -L"$prefix/lib" -lalleg -static -lkernel32 -luser32 -lgdi32 -lcomdlg32 -lole32 \
            -ldinput -lddraw -ldxguid -lwinmm -ldsound -o "$work/smoke.exe"
        # A wine prefix of our own, made on first use (about half a minute); no display or
        # sound card is needed by a program that starts the library without a system driver.
        WINEPREFIX=$cache/wine WINEDEBUG=-all \
            ALSA_CONFIG_PATH=$here/packaging/silent-alsa.conf DISPLAY='' \
            wine "$work/smoke.exe" >"$work/windows.out" 2>"$work/windows.err" || true
        tr -d '\r' <"$work/windows.out" >"$work/windows.txt"
        mv "$work/windows.txt" "$work/windows.out"
        check windows
    else
        prefix=$(sh "$here/scripts/build-allegro-web.sh")
        # shellcheck disable=SC2086
        NODE_PATH=/usr/share/nodejs emcc $flags -I"$prefix/include" "$program" \
            -L"$prefix/lib" -lalleg -o "$work/smoke.js"
        # node 20 would fetch the wasm module over a URL and fail: read it from disk.
        node --no-experimental-fetch "$work/smoke.js" >"$work/web.out" 2>&1 || true
        check web
    fi
done
exit $status

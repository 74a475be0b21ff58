#!/bin/sh
# Builds the Allegro library's portable core for the browser with Debian's emscripten, as a
# static liballeg.a (no modules, no X11, ALSA, OSS or JACK), from Debian's source
# (scripts/fetch-allegro-source.sh), into a cache outside the clone keyed by the library's
# version, the emscripten release and these options. A cached build is reused. Prints the install
# prefix (include/, lib/) on stdout.
set -eu
# shellcheck source=scripts/allegro-cache.sh
. "$(dirname "$0")/allegro-cache.sh"

install_missing apt tar gzip cmake make emscripten nodejs

# Debian's node does not look in /usr/share/nodejs, where emscripten's JavaScript modules are.
NODE_PATH=/usr/share/nodejs
export NODE_PATH

version=4.4.3.1
# The library has no POSIX real-time library to link against in the browser: libc has it all.
# No contraction into fused multiply-adds, as on every other build. Whether constructors run is
# settled here, not by running a test program under node at configure time: without them
# install_allegro() registers the library's file types itself.
options="-DALLEGRO_USE_CONSTRUCTOR=0 -DSHARED=OFF -DCMAKE_BUILD_TYPE=Release
 -DCMAKE_C_FLAGS=-ffp-contract=off -DCMAKE_CXX_FLAGS=-ffp-contract=off -DWANT_MODULES=OFF -DWANT_X11=OFF -DWANT_ALSA=OFF
 -DWANT_OSS=OFF -DWANT_JACK=OFF -DWANT_SGIAUDIO=OFF -DRT_LIBRARY=c -DWANT_ALLEGROGL=OFF
 -DWANT_LOADPNG=OFF -DWANT_LOGG=OFF -DWANT_JPGALLEG=OFF -DWANT_EXAMPLES=OFF -DWANT_TOOLS=OFF
 -DWANT_TESTS=OFF -DWANT_DOCS=OFF"
compiler=$(emcc --version | head -n 1)
# shellcheck disable=SC2086 # one word an option
key=$( (words $options; echo "$compiler") | key_of)
prefix=$cache/allegro-web/$version-$key

if [ -f "$prefix/.complete" ]; then
    echo "build-allegro-web: cached in $prefix" >&2
    echo "$prefix"
    exit 0
fi

src=$(sh "$here/scripts/fetch-allegro-source.sh")
mkdir -p "$cache/allegro-web"
exec 9>"$cache/allegro-web/.lock"
flock 9
if [ ! -f "$prefix/.complete" ]; then
    start=$(date +%s)
    build=$prefix.build
    rm -rf "$build" "$prefix"
    # shellcheck disable=SC2086 # the options are words
    emcmake cmake -S "$src" -B "$build" -DCMAKE_INSTALL_PREFIX="$prefix" -Wno-dev $options \
        >"$build.log" 2>&1 || { cat "$build.log" >&2; exit 1; }
    if ! grep -q -- -ffp-contract=off "$build/CMakeFiles/allegro.dir/flags.make"; then
        echo "build-allegro-web: -ffp-contract=off did not reach the compiler" >&2
        exit 1
    fi
    # Other developers share the machine's two cores.
    nice -n 19 cmake --build "$build" -j "$(nproc)" >>"$build.log" 2>&1 ||
        { tail -n 40 "$build.log" >&2; exit 1; }
    cmake --install "$build" >>"$build.log" 2>&1 || { tail -n 40 "$build.log" >&2; exit 1; }
    rm -rf "$build"
    mv "$build.log" "$prefix/build.log"
    echo "$(($(date +%s) - start)) s" >"$prefix/.complete"
    echo "build-allegro-web: built in $(cat "$prefix/.complete") (nice -n 19)" >&2
fi
echo "$prefix"

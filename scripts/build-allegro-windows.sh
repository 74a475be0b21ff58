#!/bin/sh
# Cross-builds the Allegro library for 64-bit Windows (DirectDraw, DirectInput, DirectSound) as a
# static liballeg.a, from Debian's source (scripts/fetch-allegro-source.sh), into a cache outside
# the clone keyed by the library's version, our toolchain file, the compiler and these options.
# A cached build is reused. Prints the install prefix (include/, lib/) on stdout.
set -eu
# shellcheck source=scripts/allegro-cache.sh
. "$(dirname "$0")/allegro-cache.sh"

install_missing apt tar gzip cmake make g++-mingw-w64-x86-64-posix

toolchain=$here/cmake/mingw-w64-x86_64.cmake
version=4.4.3.1
# Only the library: no add-ons, examples, tools or documentation. No contraction into fused
# multiply-adds, so that every build computes the same floats.
options="-DSHARED=OFF -DCMAKE_BUILD_TYPE=Release -DCMAKE_C_FLAGS=-ffp-contract=off
 -DCMAKE_CXX_FLAGS=-ffp-contract=off -DWANT_ALLEGROGL=OFF -DWANT_LOADPNG=OFF -DWANT_LOGG=OFF
 -DWANT_JPGALLEG=OFF -DWANT_EXAMPLES=OFF -DWANT_TOOLS=OFF -DWANT_TESTS=OFF -DWANT_DOCS=OFF"
# The library's MinGW header declares every MinGW target a 32-bit x86 (ALLEGRO_I386). On x86-64
# that selects code written for the 32-bit stack (triangle() and the 3D polygons read their corner
# arguments as an array off the stack, and draw wrong) and a floating-point fixmul() that rounds
# where the Linux library's truncates. The build uses a copy of the source with that line limited
# to 32-bit targets.
i386_line='^#define ALLEGRO_I386$'
i386_fix='#ifndef __x86_64__\
#define ALLEGRO_I386\
#endif'
# The keyboard and the mouse are DirectInput's "emulated" devices (GUID_SysKeyboardEm2,
# GUID_SysMouseEm2), which Windows has and wine does not: under wine the library installs neither,
# and the game could not be tested there. The copy of the source falls back to the plain devices
# when the emulated one cannot be made; on Windows nothing changes.
em2_fix='s/^\( *\)hr = IDirectInput_CreateDevice(\([a-z]*\)_dinput, \&GUID_Sys\(Keyboard\|Mouse\)Em2, \&\([a-z_]*\), NULL);$/&\
\1if (FAILED(hr))\
\1   hr = IDirectInput_CreateDevice(\2_dinput, \&GUID_Sys\3, \&\4, NULL);/'
# The window thread waits for messages and for the input's events together
# (MsgWaitForMultipleObjects), then looked at the first message without taking it and took it with
# GetMessage, which waits. When another thread validates the window in between (the main thread's
# RedrawWindow with RDW_UPDATENOW, from set_close_button_callback, makes the window thread paint in
# the middle), GetMessage waits for a next message while the main thread waits for the window
# thread to take in the keyboard's event: install_keyboard hung under wine about one start in
# four. The copy of the source takes the messages with PeekMessage(PM_REMOVE), which never waits,
# so that the thread only ever waits where it also watches the events.
peek_fix='s/^\( *\)while (PeekMessage(\&msg, NULL, 0, 0, PM_NOREMOVE)) {$/\1while (PeekMessage(\&msg, NULL, 0, 0, PM_REMOVE)) {/
s/^\( *\)if (GetMessage(\&msg, NULL, 0, 0)) {$/\1if (msg.message != WM_QUIT) {/'
compiler=$(x86_64-w64-mingw32-gcc-posix --version | head -n 1)
# shellcheck disable=SC2086 # one word an option
key=$( (cat "$toolchain"; words $options; echo "$compiler"; echo "$i386_fix"; echo "$em2_fix"; echo "$peek_fix") | key_of)
prefix=$cache/allegro-windows/$version-$key

if [ -f "$prefix/.complete" ]; then
    echo "build-allegro-windows: cached in $prefix" >&2
    echo "$prefix"
    exit 0
fi

src=$(sh "$here/scripts/fetch-allegro-source.sh")
mkdir -p "$cache/allegro-windows"
exec 9>"$cache/allegro-windows/.lock"
flock 9
if [ ! -f "$prefix/.complete" ]; then
    start=$(date +%s)
    build=$prefix.build
    rm -rf "$build" "$prefix"
    mkdir -p "$build"
    cp -R "$src" "$build/src"
    header=$build/src/include/allegro/platform/almngw32.h
    [ "$(grep -c "$i386_line" "$header")" -eq 1 ] ||
        { echo "build-allegro-windows: $header is not as expected" >&2; exit 1; }
    sed -i "s/$i386_line/$i386_fix/" "$header"
    for input in wkeybd wmouse; do
        sed -i "$em2_fix" "$build/src/src/win/$input.c"
        [ "$(grep -c 'GUID_Sys[A-Za-z]*, &' "$build/src/src/win/$input.c")" -eq 1 ] ||
            { echo "build-allegro-windows: $input.c is not as expected" >&2; exit 1; }
    done
    window=$build/src/src/win/wwnd.c
    sed -i "$peek_fix" "$window"
    if [ "$(grep -c 'PM_NOREMOVE\|GetMessage(' "$window")" -ne 0 ] ||
        [ "$(grep -c 'PeekMessage(&msg, NULL, 0, 0, PM_REMOVE)) {$' "$window")" -ne 1 ]; then
        echo "build-allegro-windows: $window is not as expected" >&2
        exit 1
    fi
    # shellcheck disable=SC2086 # the options are words
    cmake -S "$build/src" -B "$build/out" -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
        -DCMAKE_INSTALL_PREFIX="$prefix" -Wno-dev $options >"$build.log" 2>&1 ||
        { cat "$build.log" >&2; exit 1; }
    grep -E '^-- Found (DDRAW|DINPUT|DSOUND|DXGUID)' "$build.log" >&2
    if ! grep -q -- -ffp-contract=off "$build/out/CMakeFiles/allegro.dir/flags.make"; then
        echo "build-allegro-windows: -ffp-contract=off did not reach the compiler" >&2
        exit 1
    fi
    # Other developers share the machine's two cores.
    nice -n 19 cmake --build "$build/out" -j "$(nproc)" >>"$build.log" 2>&1 ||
        { tail -n 40 "$build.log" >&2; exit 1; }
    cmake --install "$build/out" >>"$build.log" 2>&1 || { tail -n 40 "$build.log" >&2; exit 1; }
    rm -rf "$build"
    mv "$build.log" "$prefix/build.log"
    echo "$(($(date +%s) - start)) s" >"$prefix/.complete"
    echo "build-allegro-windows: built in $(cat "$prefix/.complete") (nice -n 19)" >&2
fi
echo "$prefix"

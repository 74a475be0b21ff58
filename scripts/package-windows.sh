#!/bin/sh
# Makes build-windows/snoff-VERSION-win64.zip (SNOFF_WINDOWS_BUILD names another folder,
# SNOFF_LINUX_BUILD the Linux build, default build/): snoff.exe cross-built for 64-bit Windows
# (statically linked, no DLL beyond Windows' own, with its icon, version and manifest), the data
# file, its setting and the patch set from the Linux build, a README.txt and the licence at the
# top; the replay tool snoff-replay.exe, which only developers use, in tools\. Installs what is missing and
# builds the library into the cache first (scripts/build-allegro-windows.sh). The same build
# packed again gives the same bytes. Prints the zip's path on stdout.
set -eu
# shellcheck source=scripts/allegro-cache.sh
. "$(dirname "$0")/allegro-cache.sh"
cd "$here"

sh scripts/install-deps.sh game windows >&2
install_missing g++-mingw-w64-x86-64-posix zip >&2

# The folders of the two builds (the tests name their own).
linux=${SNOFF_LINUX_BUILD:-$here/build}
windows=${SNOFF_WINDOWS_BUILD:-$here/build-windows}

# The data file, its setting and the patch set are made by the Linux build's tools.
[ -f "$linux/CMakeCache.txt" ] || cmake -S . -B "$linux" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$linux" -j "$(nproc)" --target gamedata patches snoff-ico >&2

prefix=$(sh scripts/build-allegro-windows.sh)
cmake -S . -B "$windows" -DCMAKE_TOOLCHAIN_FILE="$here/cmake/mingw-w64-x86_64.cmake" \
    -DSNOFF_ALLEGRO_WINDOWS="$prefix" -DSNOFF_WINDOWS_ICON="$linux/packaging/snoff.ico" \
    -DCMAKE_BUILD_TYPE=Release >/dev/null
nice -n 10 cmake --build "$windows" -j "$(nproc)" >&2
version=$(cat "$windows/version.txt")

name=snoff-$version-win64
stage=$windows/$name
rm -rf "$stage" "$windows/$name.zip"
mkdir -p "$stage/tools"
cp "$windows/snoff.exe" "$stage/"
cp "$windows/snoff-replay.exe" "$stage/tools/"
for program in snoff tools/snoff-replay; do
    # Nothing to ship beside the programs: every DLL they name is part of Windows.
    x86_64-w64-mingw32-objdump -p "$stage/$program.exe" | sed -n 's/^\tDLL Name: //p' |
        while read -r dll; do
            case $(echo "$dll" | tr '[:upper:]' '[:lower:]') in
            kernel32.dll | user32.dll | gdi32.dll | ole32.dll | winmm.dll | ddraw.dll | dsound.dll | \
                dinput.dll | comdlg32.dll | msvcrt.dll | advapi32.dll) ;;
            *) echo "package-windows: $program.exe needs $dll, which Windows does not have" >&2
               exit 1 ;;
            esac
        done
done
cp "$linux/image1.dat" "$linux/snoff.cfg" "$linux/patches.dat" "$stage/"
# Text files with Windows' line ends, for Notepad.
sed "s/@VERSION@/$version/; s/\$/\r/" packaging/windows-readme.txt >"$stage/README.txt"
sed 's/$/\r/' packaging/copyright >"$stage/LICENCE.txt"

# The same bytes from the same build: every file dated by the changelog's latest entry, in a fixed
# order, without the extra attributes (owner, Unix times) zip would store.
epoch=${SOURCE_DATE_EPOCH:-$(dpkg-parsechangelog -l packaging/changelog -S Timestamp)}
find "$stage" -exec touch -h -d "@$epoch" {} +
chmod 755 "$stage" "$stage/tools"
find "$stage" -type f -exec chmod 644 {} +
(cd "$windows" && find "$name" | LC_ALL=C sort | TZ=UTC zip -q -X -D -@ "$name.zip")
echo "$windows/$name.zip"

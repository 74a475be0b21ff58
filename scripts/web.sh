#!/bin/sh
# The browser build: installs what is missing from Debian's packages, builds the game for the
# browser into build-web/site/ (every file of platform/web/page/, the icons, and snoff.js,
# snoff.wasm and the data files the Linux build made and checks, under names tied to their
# checksums, with files.json naming them and the build's version key; gzip and brotli copies
# beside them for servers that serve those), zips that folder (without the compressed copies)
# into build-web/snoff-VERSION-web.zip and serves it on http://localhost:8080/ (Ctrl-C ends).
# Usage: web.sh [--no-serve] [--port N]
set -eu
# shellcheck source=scripts/allegro-cache.sh
. "$(dirname "$0")/allegro-cache.sh"
serve=1
port=8080
while [ $# -gt 0 ]; do
    case $1 in
    --no-serve) serve=0 ;;
    --port) port=$2; shift ;;
    *) echo "usage: web.sh [--no-serve] [--port N]" >&2; exit 2 ;;
    esac
    shift
done

cd "$here"
sh scripts/install-deps.sh game browser
# Debian's node does not look in /usr/share/nodejs, where emscripten's JavaScript modules are.
NODE_PATH=/usr/share/nodejs
export NODE_PATH

# The data files come from the Linux build, which makes and checks them.
sh scripts/build.sh gamedata patches snoff-icon
prefix=$(sh scripts/build-allegro-web.sh)
# A build folder configured from elsewhere (an older layout) is made anew.
if [ -f build-web/CMakeCache.txt ] &&
    ! grep -qx "CMAKE_HOME_DIRECTORY:INTERNAL=$here" build-web/CMakeCache.txt; then
    rm -rf build-web
fi
emcmake cmake -S . -B build-web -DSNOFF_ALLEGRO_WEB="$prefix" -DCMAKE_BUILD_TYPE=Release >/dev/null
nice -n 10 cmake --build build-web -j "$(nproc)"
version=$(cat build-web/version.txt)

site=build-web/site
rm -rf "$site"
mkdir -p "$site"
cp platform/web/page/* "$site/"
# The icons of the installed page and the tab's (the page names it), the player's ship as the
# desktop icons draw it.
for size in 32 192 512; do
    build/snoff-icon "$size" "$site/icon-$size.png"
done
# The same pixels in fewer bytes (a palette in place of 32-bit pixels).
optipng -quiet -o5 "$site"/icon-*.png

# The program and the data under names tied to their contents: a server may let browsers keep
# them for good, and a new build's files never meet an old build's in a cache.
names=""
for file in build-web/snoff.js build-web/snoff.wasm build/image1.dat build/snoff.cfg \
    build/patches.dat; do
    base=$(basename "$file")
    named=${base%.*}.$(sha256sum "$file" | cut -c1-12).${base##*.}
    cp "$file" "$site/$named"
    names="$names${names:+, }\"$base\": \"$named\""
done
# The version key of the whole build: the page's service worker keeps the files under it, and a
# new key replaces them.
key=$(cd "$site" && find . -type f | LC_ALL=C sort | xargs sha256sum | key_of)
sed "s/@BUILD@/$key/" platform/web/page/sw.js >"$site/sw.js"
# The large icon is the browser's to fetch when the page is installed (it keeps it then): a visit
# that never installs the page does not download it.
all=$(cd "$site" && find . -type f ! -name sw.js ! -name icon-512.png | sed 's|^\./||' |
    LC_ALL=C sort |
    sed 's/.*/"&"/' | paste -sd, -)
printf '{"build": "%s", "names": {%s}, "files": [%s, "files.json"]}\n' "$key" "$names" "$all" \
    >"$site/files.json"

zip_name=snoff-$version-web.zip
rm -f "build-web/$zip_name"
(cd "$site" && zip -q -X "../$zip_name" ./*)
# Compressed copies for servers that serve them as they are (pictures are compressed already).
for file in "$site"/*; do
    case $file in
    *.png | *.ico) continue ;;
    esac
    gzip -9 -n -k "$file"
    if command -v brotli >/dev/null; then brotli -q 11 -k "$file"; fi
done
echo "web.sh: built $here/$site and $here/build-web/$zip_name"
[ "$serve" -eq 1 ] || exit 0
echo "web.sh: serving on http://localhost:$port/ (Ctrl-C ends)"
exec python3 -m http.server "$port" --bind 127.0.0.1 --directory "$site"

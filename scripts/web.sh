#!/bin/sh
# The browser build: installs what is missing from Debian's packages, builds the game for the
# browser into build-web/site/ (index.html, front.js, snoff.js, snoff.wasm and the data files the
# Linux build made and checks), zips that folder into build-web/snoff-VERSION-web.zip and serves
# it on http://localhost:8080/ (Ctrl-C ends). Usage: web.sh [--no-serve] [--port N]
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
sh scripts/install-deps.sh
install_missing emscripten nodejs python3 zip
# Debian's node does not look in /usr/share/nodejs, where emscripten's JavaScript modules are.
NODE_PATH=/usr/share/nodejs
export NODE_PATH

# The data files come from the Linux build, which makes and checks them.
sh scripts/build.sh gamedata patches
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
cp platform/web/page/index.html platform/web/page/front.js platform/web/page/style.css platform/web/page/layout.js platform/web/page/touch.js build-web/snoff.js build-web/snoff.wasm \
    build/image1.dat build/snoff.cfg build/patches.dat "$site/"
zip_name=snoff-$version-web.zip
rm -f "build-web/$zip_name"
(cd "$site" && zip -q -X "../$zip_name" ./*)
echo "web.sh: built $here/$site and $here/build-web/$zip_name"
[ "$serve" -eq 1 ] || exit 0
echo "web.sh: serving on http://localhost:$port/ (Ctrl-C ends)"
exec python3 -m http.server "$port" --bind 127.0.0.1 --directory "$site"

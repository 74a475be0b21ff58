#!/bin/sh
# Tries to compile each of the game's core sources (the snoff_core list in CMakeLists.txt) and its
# platform files for 64-bit Windows with the cross-built library's headers, and lists which
# compile and, for those that do not, the first errors. Only a survey for the Windows port: it
# changes nothing and links nothing. Exit status 1 when a file fails.
set -eu
# shellcheck source=scripts/allegro-cache.sh
. "$(dirname "$0")/allegro-cache.sh"

prefix=$(sh "$here/scripts/build-allegro-windows.sh")
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
cd "$here"
# The same file list as CMakeLists.txt's snoff_core, then the platform files it leaves out.
platform="shell/main.cpp shell/platform_allegro.cpp shell/background_allegro.cpp
    shell/display_allegro.cpp shell/platform_headless.cpp"
core=""
for f in common/*.cpp assets/*.cpp waves/*.cpp player/*.cpp backgrounds/*.cpp screens/*.cpp \
    shell/*.cpp; do
    case $f in
    shell/main.cpp | shell/platform_allegro.cpp | shell/background_allegro.cpp) ;;
    shell/display_allegro.cpp) ;;
    shell/platform_headless.cpp) ;;
    *) core="$core $f" ;;
    esac
done
status=0
for f in $core $platform; do
    log=$out/$(echo "$f" | tr / _).log
    if nice -n 19 x86_64-w64-mingw32-g++-posix -std=c++17 -Wall -Wextra -ffp-contract=off \
        -DALLEGRO_STATICLINK -DSNOFF_VERSION='"0"' -I. -I"$prefix/include" \
        -c "$f" -o /dev/null >"$log" 2>&1; then
        echo "ok      $f"
    else
        status=1
        echo "FAILED  $f"
        grep -E 'error' "$log" | sed 's/^/        /' | head -n 8
    fi
done
exit $status

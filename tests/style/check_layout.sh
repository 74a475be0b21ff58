#!/bin/sh
# Each folder shows other folders only its public header: no `extern` in a source file, and no
# folder-private *_local.h included from outside its own folder.
set -u
cd "$1" || exit 2
status=0
for f in $(git ls-files '*.cpp' 2>/dev/null || find . -name '*.cpp'); do
    if grep -nE '^\s*extern\b' "$f" >/dev/null; then
        echo "extern in a source file: $f"; grep -nE '^\s*extern\b' "$f"; status=1
    fi
done
for f in $(git ls-files '*.cpp' '*.h' 2>/dev/null || find . -name '*.cpp' -o -name '*.h'); do
    case "$f" in tests/*) continue ;; esac
    dir=$(dirname "$f")
    grep -oE '#include "[^"]*_local\.h"' "$f" | sed 's/#include "//; s/"$//' | while read -r inc; do
        if [ "$(dirname "$inc")" != "$dir" ]; then
            echo "$f includes another folder's private header $inc"; exit 1
        fi
    done || status=1
done
exit $status

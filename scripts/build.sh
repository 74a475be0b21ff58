#!/bin/sh
# Configures and builds into build/: everything, or only the targets named.
set -eu
cd "$(dirname "$0")/.."
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
if [ $# -eq 0 ]; then
    cmake --build build -j "$(nproc)"
else
    for target in "$@"; do
        cmake --build build -j "$(nproc)" --target "$target"
    done
fi

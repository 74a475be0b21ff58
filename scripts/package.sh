#!/bin/sh
# Installs what is missing, builds the game and packs it: build/snoff_<version>_<arch>.deb.
set -eu
cd "$(dirname "$0")/.."
sh scripts/install-deps.sh game package
sh scripts/build.sh
cd build
cpack

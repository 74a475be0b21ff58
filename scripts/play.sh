#!/bin/sh
# Installs what is missing, builds the game and its data file, and starts it.
set -eu
cd "$(dirname "$0")/.."
sh scripts/install-deps.sh
sh scripts/build.sh
cd build
exec ./snoff

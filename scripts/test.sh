#!/bin/sh
# Installs what is missing, builds everything and runs every test.
set -eu
cd "$(dirname "$0")/.."
sh scripts/install-deps.sh
sh scripts/build.sh
# The browser's folder, which the web tests run in headless Chromium.
sh scripts/web.sh --no-serve
cd build
ctest --output-on-failure -j "$(nproc)"

#!/bin/sh
# Installs what the game needs and is missing (nothing of the tests' tools), builds the game
# and its data file, and starts it.
set -eu
cd "$(dirname "$0")/.."
sh scripts/install-deps.sh game
sh scripts/build.sh snoff gamedata patches
cd build
# Without a sound card the library has no device to play on and the game would stop at its sound
# check: give it ALSA's null device, so it runs silent.
if ! grep -qs '^ *[0-9]' /proc/asound/cards && [ -z "${ALSA_CONFIG_PATH:-}" ]; then
    echo "No sound card found: the game runs silent."
    ALSA_CONFIG_PATH="$(cd .. && pwd)/packaging/silent-alsa.conf"
    export ALSA_CONFIG_PATH
fi
exec ./snoff

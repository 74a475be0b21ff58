#!/bin/sh
# Installs what is missing, builds the game and its data file, and starts it.
set -eu
cd "$(dirname "$0")/.."
sh scripts/install-deps.sh
sh scripts/build.sh snoff gamedata patches
cd build
# Without a sound card the library has no device to play on and the game would stop at its sound
# check: give it ALSA's null device, so it runs silent.
if ! grep -qs '^ *[0-9]' /proc/asound/cards; then
    echo "No sound card found: the game runs silent."
    printf '</usr/share/alsa/alsa.conf>\npcm.!default { type null }\n' > silent-alsa.conf
    ALSA_CONFIG_PATH="$PWD/silent-alsa.conf"
    export ALSA_CONFIG_PATH
fi
exec ./snoff

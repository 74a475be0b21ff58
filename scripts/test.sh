#!/bin/sh
# Installs what is missing, builds everything and runs every test (what CI runs).
# With --quick: builds only what the fast tier needs and runs it (ctest -L quick): the unit tests,
# the replay cases and the style checks, for the inner loop of a change.
set -eu
cd "$(dirname "$0")/.."
quick=0
case "${1:-}" in
--quick) quick=1 ;;
"") ;;
*)
    echo "usage: sh scripts/test.sh [--quick]" >&2
    exit 2
    ;;
esac
sh scripts/install-deps.sh
if [ "$quick" -eq 1 ]; then
    sh scripts/build.sh gamedata snoff_tests snoff_replay_tests snoff_replay_ubsan_tests
    cd build
    ctest --output-on-failure -j "$(nproc)" -L quick
else
    sh scripts/build.sh
    cd build
    ctest --output-on-failure -j "$(nproc)"
fi

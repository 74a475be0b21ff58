#!/bin/sh
# Installs what every need lacks (scripts/install-deps.sh), builds everything with the tests and
# the benchmarks and runs every test (what CI runs).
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
# The tests and the benchmarks, which a build for playing leaves out.
cmake -S . -B build -DSNOFF_TESTS=ON -DSNOFF_BENCHMARKS=ON >/dev/null
if [ "$quick" -eq 1 ]; then
    sh scripts/build.sh gamedata snoff_tests snoff_replay_tests snoff_replay_ubsan_tests
    cd build
    ctest --output-on-failure -j "$(nproc)" -L quick
else
    sh scripts/build.sh
    # The browser's folder, which the web tests run in headless Chromium.
    sh scripts/web.sh --no-serve
    cd build
    ctest --output-on-failure -j "$(nproc)"
fi

#!/bin/sh
# Builds the fuzz targets of the game's own readers (tests/fuzz: libFuzzer, clang, AddressSanitizer
# and UBSan) and runs each for SECONDS (default 60) on its seeds in tests/fuzz/corpus/<target>/.
# New inputs go to a scratch folder, never into the repository; the folder is removed after a
# clean run and kept (its path printed) when a target failed or with --keep.
#   sh scripts/fuzz.sh [--build-dir DIR] [--keep] [SECONDS] [TARGET...]
# TARGETs: script settings options data-checks (default: all, one after the other).
set -eu
cd "$(dirname "$0")/.."
root=$(pwd)
build="$root/build-fuzz"
keep=0
seconds=60
while [ $# -gt 0 ]; do
    case "$1" in
    --build-dir) build=$2; shift 2 ;;
    --keep) keep=1; shift ;;
    -h | --help) sed -n '2,7p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    [0-9]*) seconds=$1; shift ;;
    *) break ;;
    esac
done
all="script settings options data-checks"
targets=${*:-$all}
for target in $targets; do
    case " $all " in
    *" $target "*) ;;
    *)
        echo "fuzz.sh: no target '$target' (targets: $all; try --help)" >&2
        exit 2
        ;;
    esac
done

if ! command -v clang++ >/dev/null 2>&1; then
    echo "fuzz.sh: clang++ is missing (sh scripts/install-deps.sh fuzz installs it)" >&2
    exit 2
fi
CC=clang CXX=clang++ cmake -S tests/fuzz -B "$build" >/dev/null
nice -n 10 cmake --build "$build" -j "$(nproc)" >"$build/build.log" 2>&1 || {
    cat "$build/build.log" >&2
    exit 1
}

scratch=$(mktemp -d "${TMPDIR:-/tmp}/snoff-fuzz-corpus.XXXXXX")
failed=""
for target in $targets; do
    # Longer inputs where a reader's limit or a real tune needs them.
    case "$target" in
    settings) max_len=5000 ;;    # past the 4096 bytes a settings file may have
    data-checks) max_len=20000 ;; # the generated tune is 14 KB
    options) max_len=1024 ;;
    *) max_len=8192 ;;
    esac
    dict=""
    [ -f "tests/fuzz/$target.dict" ] && dict="-dict=tests/fuzz/$target.dict"
    mkdir -p "$scratch/$target"
    log="$scratch/$target.log"
    status=0
    # shellcheck disable=SC2086
    nice -n 10 "$build/fuzz-$target" "$scratch/$target" "tests/fuzz/corpus/$target" \
        -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len="$max_len" $dict \
        -artifact_prefix="$scratch/$target-" -print_final_stats=1 >"$log" 2>&1 || status=$?
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
    speed=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log")
    cov=$(grep -o 'cov: [0-9]* ft: [0-9]* corp: [0-9]*/[0-9]*[a-zA-Z]*' "$log" | tail -1)
    if [ "$status" -eq 0 ]; then
        echo "fuzz $target: clean, ${runs:-?} runs in ${seconds} s (${speed:-?}/s), $cov"
    else
        echo "fuzz $target: FAILED (status $status); log $log" >&2
        grep -E '^(==[0-9]+==ERROR|SUMMARY|broken promise|artifact_prefix|Test unit written)' \
            "$log" >&2 || tail -20 "$log" >&2
        failed="$failed $target"
    fi
done
if [ -n "$failed" ] || [ "$keep" -eq 1 ]; then
    echo "fuzz: new inputs, logs and any crashing input are in $scratch"
else
    rm -rf "$scratch"
fi
[ -z "$failed" ] || { echo "fuzz: failed:$failed" >&2; exit 1; }

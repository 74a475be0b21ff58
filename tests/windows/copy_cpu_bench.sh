#!/bin/sh
# A benchmark, not a test: the CPU the Windows game costs under wine, two builds side by side in
# one run (for example before and after a change of its copy to the screen). Each round runs
# each build in turn in an Xvfb display of its own, on the title and then in play (a recording
# played back: the long play's first passes, through the tile floor and the point clouds), and
# reads the CPU time of the game, of wine's server and of the X server over the same seconds.
# Prints one line a run and each build's median. Wine's prefix: the cache's, as the checks use.
# Usage: copy_cpu_bench.sh BEFORE_FOLDER AFTER_FOLDER [ROUNDS] [SECONDS]
#   (each folder an unzipped snoff-*-win64 with its snoff.exe)
set -eu
# shellcheck disable=SC2034 # read through eval, by name
before=$(cd "$1" && pwd)
# shellcheck disable=SC2034
after=$(cd "$2" && pwd)
rounds=${3:-3}
seconds=${4:-20}
source=$(cd "$(dirname "$0")/../.." && pwd)
cache=${SNOFF_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/snoff}
export WINEPREFIX="$cache/wine" WINEDEBUG=-all
export ALSA_CONFIG_PATH="$source/packaging/silent-alsa.conf"
work=$(mktemp -d)
xvfb=""
game=""
cleanup() {
    [ -z "$game" ] || kill "$game" 2>/dev/null || true
    [ -z "$xvfb" ] || kill "$xvfb" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

# The play: the long play's inputs, its timer every 250 passes, as the checks' cloud recording.
awk -v last=20000 '
    /^#/ { next }
    $1 > last { exit }
    { line[$1] = line[$1] substr($0, length($1) + 1) }
    END {
        for (p = 1; p <= last; ++p) {
            fields = line[p]
            if (p == 1 || p % 250 == 0)
                fields = fields " ticks=" (p == 1 ? 0 : 1)
            if (fields != "")
                print p fields
        }
    }' "$source/tests/replays/long_play_through_every_wave.script" >"$work/play.rec"

# utime + stime of process $1, in clock ticks.
cpu_ticks() {
    awk '{ print $14 + $15 }' "/proc/$1/stat" 2>/dev/null || echo 0
}

# One run: build folder $1, "title" or "play"; prints the share of a core of the game, of wine's
# server and of the X server.
run() {
    Xvfb -displayfd 5 -screen 0 1024x768x24 -nolisten tcp 5>"$work/display" 2>/dev/null &
    xvfb=$!
    for _ in $(seq 50); do [ -s "$work/display" ] && break; sleep 0.1; done
    export DISPLAY=":$(cat "$work/display")"
    rm -f "$work/display"
    if [ "$2" = play ]; then set -- "$1" --playback "$work/play.rec"; else set -- "$1"; fi
    folder=$1
    shift
    (cd "$folder" && exec wine snoff.exe "$@" >/dev/null 2>&1) &
    for _ in $(seq 300); do
        xwininfo -name snoff >/dev/null 2>&1 && break
        sleep 0.1
    done
    sleep 5
    game=$(pgrep -n -f 'snoff\.exe' || true)
    server=$(pgrep -n wineserver || true)
    g0=$(cpu_ticks "$game")
    s0=$(cpu_ticks "$server")
    x0=$(cpu_ticks "$xvfb")
    sleep "$seconds"
    g1=$(cpu_ticks "$game")
    s1=$(cpu_ticks "$server")
    x1=$(cpu_ticks "$xvfb")
    kill "$game" 2>/dev/null || true
    sleep 1
    kill "$xvfb" 2>/dev/null || true
    wait "$xvfb" 2>/dev/null || true
    game=""
    xvfb=""
    hz=$(getconf CLK_TCK)
    awk -v g=$((g1 - g0)) -v s=$((s1 - s0)) -v x=$((x1 - x0)) -v t="$seconds" -v hz="$hz" \
        'BEGIN { printf "%.1f %.1f %.1f\n", 100 * g / hz / t, 100 * s / hz / t, 100 * x / hz / t }'
}

echo "date $(date -u +%Y-%m-%dT%H:%MZ), load $(cut -d' ' -f1-3 /proc/loadavg), $rounds rounds of $seconds s"
echo "build  screen  game%  wineserver%  Xvfb%"
for _ in $(seq "$rounds"); do
    for what in title play; do
        for build in before after; do
            eval "folder=\$$build"
            echo "$build $what $(run "$folder" "$what")" | tee -a "$work/results"
        done
    done
done
echo "medians (game% wineserver% Xvfb%), load now $(cut -d' ' -f1-3 /proc/loadavg):"
for build in before after; do
    for what in title play; do
        for column in 3 4 5; do
            awk -v b=$build -v w=$what -v c=$column '$1 == b && $2 == w { print $c }' \
                "$work/results" | sort -n | awk '{ v[NR] = $1 } END { printf "%s ", v[int((NR + 1) / 2)] }'
        done | sed "s/^/$build $what /"
        echo
    done
done

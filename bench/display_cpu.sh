#!/bin/sh
# CPU of the real game in play in a real window, per second of play, at each scale, beside two
# floors: snoff-present-floor showing a blank page the game's way at the game's rate (the screen
# is sent only what changed: nothing), and the same with every page changed in every pixel (each
# copy converts and sends the whole page, as every copy did before only changes were sent). Each runs
# alone on an Xvfb screen of its own; the game is started with space, which is then held (fire),
# while Left and Right take turns (and F4 starts a new game after the last life), for
# WARMUP_SECONDS (the frame skip falls and the slowdown climbs to 100, as in real play), then its
# utime + stime (every thread) are read from /proc over PLAY_SECONDS.
# A scale with a fraction (1.43: the window a 1366x768 desktop gets) shows the page smoothed; its
# game figure is set beside the 2x one at the end.
# Needs Xvfb and xdotool (and xwd + ImageMagick's convert for the screenshots, if present), and a
# build with the benchmarks (cmake -DSNOFF_BENCHMARKS=ON; scripts/test.sh's build has them).
#
#   sh bench/display_cpu.sh [BUILD_DIR]
#   SCALES="1 2 3" PLAY_SECONDS=30 WARMUP_SECONDS=30 SCREEN=3840x2160 sh bench/display_cpu.sh build
set -eu
build=$(cd "${1:-build}" && pwd)
scales=${SCALES:-"1 1.43 2 3"}
seconds=${PLAY_SECONDS:-30}
warmup=${WARMUP_SECONDS:-30}
screen=${SCREEN:-3840x2160}
work=$(mktemp -d "${TMPDIR:-/tmp}/snoff-display-cpu-XXXXXX")
ticks=$(getconf CLK_TCK)

# Sound goes to ALSA's null device, fed at the clock's pace as a sound card would take it.
printf '</usr/share/alsa/alsa.conf>\npcm.!default { type null }\n' >"$work/asound.conf"
printf '[sound]\nalsa_fragsize = 441\n' >"$work/allegro.cfg"

server=""
program=""
steer=""
cleanup() {
    for pid in $steer $program $server; do
        kill "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    done
    steer=""
    program=""
    server=""
}
trap 'cleanup; rm -rf "$work"' EXIT INT TERM

# The first display number from 140 on whose lock is not held by a live server.
free_display() {
    n=140
    while [ -e "/tmp/.X$n-lock" ] && kill -0 "$(tr -d ' ' <"/tmp/.X$n-lock")" 2>/dev/null; do
        n=$((n + 1))
    done
    echo "$n"
}

cpu_ticks() {
    awk '{ print $14 + $15 }' "/proc/$1/stat"
}

# Wake-ups of each thread of PID so far (its voluntary and forced context switches), one
# "TID COUNT" line each, main thread first.
thread_wakeups() {
    for task in /proc/"$1"/task/*; do
        awk -v t="${task##*/}" '/^(non)?voluntary_ctxt_switches/ { n += $2 } END { print t, n }' \
            "$task/status"
    done | sort -n
}

# measure NAME PROGRAM ARGS...: prints the percent of one core PROGRAM used per second.
measure() {
    name=$1
    shift
    display=:$(free_display)
    Xvfb "$display" -screen 0 "${screen}x24" -nolisten tcp -noreset >"$work/xvfb.log" 2>&1 &
    server=$!
    sleep 2
    (cd "$build" && exec env DISPLAY="$display" ALSA_CONFIG_PATH="$work/asound.conf" \
        ALLEGRO="$work" XDG_CONFIG_HOME="$work/config" "$@") >"$work/$name.out" 2>&1 &
    program=$!
    sleep 2
    # Without a window manager the keys go to the window under the pointer.
    DISPLAY=$display xdotool mousemove 8 8
    DISPLAY=$display xdotool keydown space
    (
        while :; do
            for key in Left Right; do
                DISPLAY=$display xdotool keydown $key
                sleep 1
                DISPLAY=$display xdotool keyup $key
            done
            # After the last life, a new game.
            DISPLAY=$display xdotool keydown F4
            sleep 0.2
            DISPLAY=$display xdotool keyup F4
        done
    ) >/dev/null 2>&1 &
    steer=$!
    sleep "$warmup"
    before=$(cpu_ticks "$program")
    thread_wakeups "$program" >"$work/wakeups-before"
    start=$(date +%s.%N)
    sleep "$seconds"
    after=$(cpu_ticks "$program")
    thread_wakeups "$program" >"$work/wakeups-after"
    end=$(date +%s.%N)
    # The thread of the library's background jobs (X11 input, sound mixing) starts first: the
    # lowest thread id after the main thread's.
    join "$work/wakeups-before" "$work/wakeups-after" | awk -v s="$start" -v e="$end" -v n="$name" '
        NR == 1 { next }
        NR == 2 { printf "%s: background thread %.0f wake-ups/s\n", n, ($3 - $2) / (e - s) }
    ' >>"$work/wakeups.txt"
    kill "$steer"
    wait "$steer" 2>/dev/null || true
    steer=""
    DISPLAY=$display xdotool keyup space keyup Left keyup Right
    # What the player saw at the end, with the pacing figures (F2) for the game.
    DISPLAY=$display xdotool keydown F2
    sleep 0.3
    DISPLAY=$display xdotool keyup F2
    sleep 0.3
    if command -v xwd >/dev/null && command -v convert >/dev/null; then
        xwd -root -display "$display" -silent >"$work/shot.xwd" &&
            convert "$work/shot.xwd" "$build/display-cpu-$name.png" 2>/dev/null || true
    fi
    cleanup
    awk -v b="$before" -v a="$after" -v s="$start" -v e="$end" -v t="$ticks" \
        'BEGIN { printf "%.2f", 100 * (a - b) / t / (e - s) }'
}

echo "CPU per second of play, % of one core ($screen screen, ${warmup} s warm-up, ${seconds} s measured)"
idle=$(measure idle "$build/snoff-present-floor" --scale 1 --idle)
echo "the library alone, a 1x window open and nothing shown: $idle"
ratio() {
    awk -v g="$1" -v f="$2" 'BEGIN { printf "%.2f", (f > 0 ? g / f : 0) }'
}
printf '%-6s %8s %8s %9s %11s %15s\n' scale game floor changing game/floor game/changing
whole2=""
fraction=""
fraction_game=""
for scale in $scales; do
    game=$(measure "game-${scale}x" "$build/snoff" --scale "$scale")
    floor=$(measure "floor-${scale}x" "$build/snoff-present-floor" --scale "$scale")
    changing=$(measure "changing-${scale}x" "$build/snoff-present-floor" --scale "$scale" \
        --changing)
    printf '%-6s %8s %8s %9s %11s %15s\n' "${scale}x" "$game" "$floor" "$changing" \
        "$(ratio "$game" "$floor")" "$(ratio "$game" "$changing")"
    case "$scale" in
    2) whole2=$game ;;
    *.*)
        fraction=$scale
        fraction_game=$game
        ;;
    esac
done
if [ -n "$whole2" ] && [ -n "$fraction" ]; then
    echo "the game smoothed at ${fraction}x: $fraction_game, at 2x: $whole2 ($(ratio "$fraction_game" "$whole2") of it)"
fi
cat "$work/wakeups.txt"

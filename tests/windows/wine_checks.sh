#!/bin/sh
# The Windows zip as a player gets it, run under wine in an Xvfb display of its own, against the
# Linux build: the replay tool's traces, a Linux recording played back to the same trace (through
# the point-cloud waves), the title page pixel for pixel, Esc, the sound, and damaged and missing
# data files. One wine prefix for the whole run (the cache's, made on first use: about 25 s).
# Usage: wine_checks.sh LINUX_BUILD_DIR [CHECK...]
#   (checks: replays playback title esc data help)
set -eu
linux=$(cd "$1" && pwd)
shift
[ $# -gt 0 ] || set -- replays playback title esc data help
source=$(cd "$(dirname "$0")/../.." && pwd)
# Wine on a 24-bit Xvfb writes 3 bytes a pixel into the server's 4-byte pixels: read as it writes.
pages="python3 $source/tests/windows/pages.py --packed"
cache=${SNOFF_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/snoff}

work=$(mktemp -d)
xvfb=""
cleanup() {
    WINEPREFIX=$cache/wine wineserver -k 2>/dev/null || true
    [ -z "$xvfb" ] || kill "$xvfb" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

zip=$(SNOFF_LINUX_BUILD=$linux SNOFF_WINDOWS_BUILD=$linux/windows \
    sh "$source/scripts/package-windows.sh")
unzip -q "$zip" -d "$work"
game=$(echo "$work"/snoff-*-win64)

Xvfb -displayfd 5 -screen 0 1024x768x24 -nolisten tcp 5>"$work/display" 2>/dev/null &
xvfb=$!
for _ in $(seq 50); do [ -s "$work/display" ] && break; sleep 0.1; done
export DISPLAY=":$(cat "$work/display")" WINEPREFIX="$cache/wine" WINEDEBUG=-all
export ALSA_CONFIG_PATH="$source/packaging/silent-alsa.conf"
# Windows keeps the player's display choice in %APPDATA%: none from an earlier run.
rm -rf "$WINEPREFIX"/drive_c/users/*/AppData/Roaming/snoff
wineserver -p 2>/dev/null || true
wineboot -u >/dev/null 2>&1 || true

failures=0
pass() { echo "ok      $1"; }
fail() {
    echo "FAILED  $1"
    failures=$((failures + 1))
}

# The game's window, once shown at the page's size or more: "X Y" of its top-left corner. (The
# library makes it first as a small window off the screen, and sizes and places it after.)
window_place() {
    xwininfo -name snoff 2>/dev/null | awk '
        /Absolute upper-left X:/ { x = $NF }
        /Absolute upper-left Y:/ { y = $NF }
        /Width:/ { w = $NF }
        /Height:/ { h = $NF }
        END { if (w >= 640 && h >= 480) print x, y }'
}

wait_for_window() {
    for _ in $(seq 300); do
        [ -n "$(window_place)" ] && return 0
        kill -0 "$1" 2>/dev/null || return 1
        sleep 0.1
    done
    return 1
}

# The exit status of the game started as process $1, waiting at most $2 seconds; 124 on time-out.
status_of() {
    for _ in $(seq $(($2 * 10))); do
        kill -0 "$1" 2>/dev/null || break
        sleep 0.1
    done
    if kill -0 "$1" 2>/dev/null; then
        kill -9 "$1" 2>/dev/null
        wait "$1" 2>/dev/null || true
        return 124
    fi
    wait "$1"
}

# Starts the game in folder $1 with the rest as its arguments, in the background (pid in $pid),
# and waits for its window. False when none shows.
start_with_window() {
    folder=$1
    shift
    (cd "$folder" && exec wine snoff.exe "$@" >/dev/null 2>&1) &
    pid=$!
    wait_for_window "$pid" && return 0
    kill -9 "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    return 1
}

check_replays() {
    for script in "$source"/tests/replays/*.script; do
        case_name=$(basename "$script" .script)
        args=$(sed -n 's/^# args://p' "${script%.script}.expect")
        # shellcheck disable=SC2086 # the case's options are words
        (cd "$linux" && ./snoff-replay --script "$script" $args >"$work/linux.trace")
        # shellcheck disable=SC2086
        (cd "$game" && wine snoff-replay.exe --script "$script" $args >"$work/wine.trace" 2>/dev/null)
        if cmp -s "$work/linux.trace" "$work/wine.trace"; then
            pass "replay $case_name ($(wc -l <"$work/wine.trace") lines)"
        else
            fail "replay $case_name: snoff-replay.exe's trace differs from Linux's"
            diff "$work/linux.trace" "$work/wine.trace" | head -n 4
        fi
    done
}

# A recording through the point clouds of waves 4 and 6: the long play's inputs up to pass 46000,
# with the once-a-second tick every 250 passes, as its case runs them (--pass-rate 250).
cloud_recording() {
    awk -v last=46000 '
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
        }' "$source/tests/replays/long_play_through_every_wave.script"
}

check_playback() {
    cp "$source/tests/replays/recorded_real_game.script" "$work/real.rec"
    cloud_recording >"$work/clouds.rec"
    for recording in real clouds; do
        rec=$work/$recording.rec
        passes=$(tail -n 1 "$rec" | cut -d' ' -f1)
        (cd "$linux" && ./snoff-replay --script "$rec" --passes "$passes" --trace-every 1 \
            >"$work/$recording.linux")
        if ! start_with_window "$game" --playback "$rec" --trace "$work/$recording.wine"; then
            fail "playback $recording: no window"
            continue
        fi
        # The game's own pace: 260 passes a second, and some slack for a loaded machine.
        if status_of "$pid" $((passes / 100 + 60)); then status=0; else status=$?; fi
        if [ "$status" -eq 0 ] && cmp -s "$work/$recording.linux" "$work/$recording.wine"; then
            pass "playback $recording: $passes passes, the same trace as snoff-replay on Linux"
        else
            fail "playback $recording: status $status, traces differ"
            diff "$work/$recording.linux" "$work/$recording.wine" | head -n 4
        fi
    done
}

# The first second of the game draws exactly the pages the replay tool draws: the running game is
# stopped now and then, its window read, and each reading looked for among the tool's frames.
check_title() {
    mkdir -p "$work/frames" "$work/shots"
    (cd "$linux" && ./snoff-replay --passes 400 --frames "$work/frames" >/dev/null)
    if ! start_with_window "$game"; then
        fail "title: no window"
        return
    fi
    # shellcheck disable=SC2046
    set -- $(window_place)
    for i in $(seq 60); do
        kill -STOP "$pid"
        xwd -root -silent >"$work/shots/$i.xwd"
        kill -CONT "$pid"
        sleep 0.02
    done
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    matched=""
    for i in $(seq 60); do
        if frame=$($pages match "$work/shots/$i.xwd" "$1" "$2" "$work/frames"); then
            matched=$frame
            $pages png "$work/shots/$i.xwd" "$linux/windows/title-under-wine.png"
            break
        fi
    done
    if [ -n "$matched" ]; then
        pass "title: the window shows the replay tool's $matched pixel for pixel"
    else
        $pages png "$work/shots/60.xwd" "$linux/windows/title-under-wine.png"
        fail "title: no reading of the window is a page of the replay tool (last reading: $linux/windows/title-under-wine.png)"
    fi
}

# Esc on the title ends the game with status 0; meanwhile its sound goes to a file, and must be
# the tune: sound in every second of it, and the tune's notes at the tune's pitch.
check_esc() {
    cat >"$work/alsa.conf" <<EOF
</usr/share/alsa/alsa.conf>
pcm.!default { type file; slave.pcm "null"; file "$work/sound.raw"; format "raw" }
EOF
    rm -f "$work/sound.raw"
    ALSA_CONFIG_PATH=$work/alsa.conf
    if ! start_with_window "$game"; then
        ALSA_CONFIG_PATH=$source/packaging/silent-alsa.conf
        fail "esc: no window"
        return
    fi
    ALSA_CONFIG_PATH=$source/packaging/silent-alsa.conf
    sleep 8
    # Without a window manager wine's window gets the keyboard only when given the X focus.
    xdotool windowfocus "$(xdotool search --name '^snoff$' | head -n 1)"
    sleep 0.5
    # Held for a while: the game reads the keys once a pass.
    xdotool keydown Escape
    sleep 0.3
    xdotool keyup Escape
    if status_of "$pid" 20; then status=0; else status=$?; fi
    if [ "$status" -eq 0 ]; then pass "esc: status 0"; else fail "esc: status $status"; fi
    if levels=$(python3 "$source/tests/windows/sound_levels.py" "$work/sound.raw"); then
        pass "sound: $levels"
    else
        fail "sound: $levels"
    fi
    if tune_reference && match=$(python3 "$source/tests/windows/tune_match.py" \
        "$work/tune/tune.raw" "$tune_format" "$work/sound.raw" f32:48000); then
        pass "tune: $match"
    else
        fail "tune: ${match:-no capture of the tune on Linux}"
    fi
}

# The tune's first 20 s as the Linux library plays it (the same software synthesiser and patch
# set), captured in real time (one 441-frame fragment a 10 ms tick of its sound thread), for
# tune_match.py to hold the capture under wine against.
tune_reference() {
    mkdir -p "$work/tune"
    cp "$linux/snoff-audiocheck" "$linux/patches.dat" "$work/tune/"
    dat -a -t MIDI "$work/tune/check.dat" "$linux/tools/datagen/audio/generated/music.mid" \
        >/dev/null || return 1
    cat >"$work/tune/asound.conf" <<EOF
</usr/share/alsa/alsa.conf>
pcm.!default { type file; slave.pcm "null"; file "$work/tune/tune.raw"; format "raw" }
EOF
    printf '[sound]\nalsa_fragsize = 441\n' >"$work/tune/allegro.cfg"
    (cd "$work/tune" && ALSA_CONFIG_PATH=$work/tune/asound.conf ./snoff-audiocheck check.dat \
        MUSIC_MID 20 >check.log 2>&1) || return 1
    # The driver states its format, for example "16 bits, unsigned, 44100 bps, stereo".
    tune_format=s16:44100
    if grep -q unsigned "$work/tune/check.log"; then tune_format=u16:44100; fi
    [ -s "$work/tune/tune.raw" ]
}

# Each case: what is done to the data folder, then the game must refuse it with the message and
# status 1, without a crash or a hang.
check_data() {
    for damage in missing truncated garbage unchecked-truncated; do
        rm -rf "$work/damaged"
        cp -R "$game" "$work/damaged"
        dat=$work/damaged/image1.dat
        case $damage in
        missing) rm "$dat" ;;
        truncated) head -c 300000 "$game/image1.dat" >"$dat" ;;
        garbage) head -c 200000 /dev/urandom >"$dat" ;;
        # Without a checksum in the setting, the file reaches the trial load in a child.
        unchecked-truncated)
            head -c 300000 "$game/image1.dat" >"$dat"
            sed -i '/^sha256/d' "$work/damaged/snoff.cfg"
            ;;
        esac
        (cd "$work/damaged" && exec wine snoff.exe >"$work/out" 2>"$work/err") &
        if status_of $! 60; then status=0; else status=$?; fi
        if [ "$status" -eq 1 ] && grep -q "Je ne peux pas lire le fichier dat !" "$work/out"; then
            pass "data file $damage: refused, status 1"
        else
            fail "data file $damage: status $status, said: $(tr -d '\r' <"$work/out" | head -n 2)"
            tr -d '\r' <"$work/err" | grep -v "^ALSA" | head -n 5
        fi
    done
}

# --help names where Windows keeps the display choice, not the Linux variable.
check_help() {
    if (cd "$game" && wine snoff.exe --help >"$work/out" 2>/dev/null) &&
        grep -qF '%APPDATA%\snoff\display.cfg' "$work/out" && ! grep -q XDG_ "$work/out"; then
        pass "help: names %APPDATA%\\snoff\\display.cfg"
    else
        fail "help: $(grep -i 'display.cfg' "$work/out")"
    fi
}

for check in "$@"; do
    "check_$check"
done
[ "$failures" -eq 0 ] || { echo "$failures failed"; exit 1; }
echo "all passed"

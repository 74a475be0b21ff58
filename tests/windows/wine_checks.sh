#!/bin/sh
# The Windows zip as a player gets it, run under wine in an Xvfb display of its own, against the
# Linux build: the zip's layout and the program's resources, the replay tool's traces, a Linux
# recording played back to the same trace (through the point-cloud waves), the title page pixel
# for pixel, Esc, the sound, damaged and missing data files, the pause on a desktop with a window
# manager, F11 there and back, --force, names past ASCII and past 260 characters, a setting saved
# by Notepad. One wine prefix for the whole run (the cache's, made on first use: about 25 s).
# Usage: wine_checks.sh LINUX_BUILD_DIR [CHECK...]
#   (checks: zip resources replays playback title esc data help pause fullscreen force names
#    notepad console)
set -eu
linux=$(cd "$1" && pwd)
shift
[ $# -gt 0 ] || set -- zip resources replays playback title esc data help pause fullscreen force \
    names notepad console
source=$(cd "$(dirname "$0")/../.." && pwd)
# shellcheck source=scripts/allegro-cache.sh
. "$source/scripts/allegro-cache.sh"
# A window manager to move the focus, the readers of Windows resources, a terminal for a console.
install_missing openbox icoutils tmux >&2
# Wine on a 24-bit Xvfb writes 3 bytes a pixel into the server's 4-byte pixels: read as it writes.
pages="python3 $source/tests/windows/pages.py --packed"
cache=${SNOFF_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/snoff}

work=$(mktemp -d)
xvfb=""
wm=""
cleanup() {
    WINEPREFIX=$cache/wine wineserver -k 2>/dev/null || true
    [ -z "$wm" ] || kill "$wm" 2>/dev/null || true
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
        (cd "$game" && wine tools/snoff-replay.exe --script "$script" $args >"$work/wine.trace" 2>/dev/null)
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
    for damage in missing truncated garbage unchecked-truncated folder setting-folder; do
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
        # Refused as on Linux, not as Windows' C library would ("Permission denied").
        folder) rm "$dat" && mkdir "$dat" ;;
        setting-folder) rm "$work/damaged/snoff.cfg" && mkdir "$work/damaged/snoff.cfg" ;;
        esac
        (cd "$work/damaged" && exec wine snoff.exe >"$work/out" 2>"$work/err") &
        if status_of $! 60; then status=0; else status=$?; fi
        case $damage in
        *folder) reason="not a regular file" ;;
        *) reason="" ;;
        esac
        if [ "$status" -eq 1 ] && grep -q "Je ne peux pas lire le fichier dat !" "$work/out" &&
            tr -d '\r' <"$work/err" | grep -q "$reason"; then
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

# ---- The zip and the program's resources

# At the top what a player needs, the developers' replay tool in tools\; the same build packed
# again gives the same bytes.
check_zip() {
    listing=$(cd "$game" && find . -mindepth 1 | LC_ALL=C sort | tr '\n' ' ')
    expected="./LICENCE.txt ./README.txt ./image1.dat ./patches.dat ./snoff.cfg ./snoff.exe ./tools ./tools/snoff-replay.exe "
    if [ "$listing" = "$expected" ]; then
        pass "zip: the player's files at the top, snoff-replay.exe in tools\\"
    else
        fail "zip: holds $listing"
    fi
    again=$(SNOFF_LINUX_BUILD=$linux SNOFF_WINDOWS_BUILD=$linux/windows \
        sh "$source/scripts/package-windows.sh" 2>/dev/null)
    if cmp -s "$zip" "$again"; then
        pass "zip: packed again, the same bytes"
    else
        fail "zip: packed again, different bytes"
    fi
    # windres again on the game's resources: the same object.
    res=$(find "$linux/windows/CMakeFiles/snoff.dir" -name 'snoff.rc.res' | head -n 1)
    if [ -n "$res" ] && x86_64-w64-mingw32-windres -O coff "$linux/windows/resources/snoff.rc" \
        "$work/again.res" && cmp -s "$res" "$work/again.res"; then
        pass "zip: windres gives the same resources again"
    else
        fail "zip: windres gives other resources (or none were built: '$res')"
    fi
}

# snoff.exe carries its icon at every size, its version and a manifest with the DPI awareness,
# UTF-8 and long paths; the game's window carries the same icon.
check_resources() {
    exe=$game/snoff.exe
    wrestool -l "$exe" >"$work/resources" 2>&1 || true
    for type in 14 16 24; do
        if grep -q -- "--type=$type " "$work/resources"; then
            pass "resources: type $type ($(sed -n "s/.*--type=$type .*\[type=\([a-z_]*\).*/\1/p" "$work/resources" | head -n 1))"
        else
            fail "resources: no resource of type $type in snoff.exe: $(tr '\n' ' ' <"$work/resources")"
        fi
    done
    wrestool -x --raw -t 24 "$exe" >"$work/manifest.xml" 2>/dev/null || true
    for setting in '<dpiAwareness[^>]*>PerMonitorV2, PerMonitor<' '<dpiAware[^>]*>true/pm<' \
        '<activeCodePage[^>]*>UTF-8<' '<longPathAware[^>]*>true<'; do
        if grep -q "$setting" "$work/manifest.xml"; then
            pass "resources: the manifest has $(echo "$setting" | sed 's/\[^>\]\*//')"
        else
            fail "resources: the manifest lacks $setting"
        fi
    done
    version=$(cat "$linux/windows/version.txt")
    wrestool -x --raw -t 16 "$exe" 2>/dev/null | strings -el >"$work/version-strings"
    if grep -qx "$version" "$work/version-strings" && grep -qx snoff "$work/version-strings" &&
        grep -q "MIT licence" "$work/version-strings"; then
        pass "resources: version $version, product snoff, the licence"
    else
        fail "resources: the version resource says: $(tr '\n' ' ' <"$work/version-strings")"
    fi
    wrestool -x -t 14 "$exe" -o "$work/snoff.ico" 2>/dev/null || true
    sizes=$(icotool -l "$work/snoff.ico" 2>/dev/null | sed -n 's/.*--width=\([0-9]*\) .*--bit-depth=32.*/\1/p' |
        sort -n | tr '\n' ' ')
    if [ "$sizes" = "16 24 32 48 64 128 256 " ]; then
        pass "resources: the icon at $sizes px, 32-bit"
    else
        fail "resources: the icon's sizes: '$sizes'"
    fi
    if ! start_with_window "$game"; then
        fail "resources: no window"
        return
    fi
    sleep 2
    xprop -id "$(game_window)" -notype -f _NET_WM_ICON 32c _NET_WM_ICON >"$work/window-icon" 2>&1 || true
    if said=$(python3 "$source/tests/windows/icon_check.py" "$work/snoff.ico" "$work/window-icon"); then
        pass "resources: $said"
    else
        fail "resources: $said"
    fi
    end_game "resources"
}

# ---- The focus, the pause and F11 on a desktop with a window manager

game_window() {
    xdotool search --name '^snoff$' | head -n 1
}

# Openbox manages the windows, as a desktop does: the focus moves only when a window is
# activated or clicked.
start_window_manager() {
    openbox --sm-disable >/dev/null 2>&1 &
    wm=$!
    sleep 1
}

stop_window_manager() {
    kill "$wm" 2>/dev/null || true
    wait "$wm" 2>/dev/null || true
    wm=""
}

# The number of passes the trace $1 holds, and the value of field $2 in its last line.
passes_in() {
    wc -l <"$1" | tr -d ' '
}
last_field() {
    tail -n 1 "$1" | tr ' ' '\n' | sed -n "s/^$2=//p"
}

# The page the window shows now, as $1.png; prints the mean brightness of the frame's panel.
page_shot() {
    # shellcheck disable=SC2046
    set -- "$1" $(window_place)
    xwd -root -silent >"$work/shot.xwd"
    $pages page "$work/shot.xwd" "$2" "$3" "$1.png" | cut -d' ' -f2
}

# Esc to the game with the focus (started as $pid); the check named $1 passes on status 0.
end_game() {
    # A game just started may not read its keys yet.
    sleep 1
    xdotool windowactivate --sync "$(game_window)" 2>/dev/null ||
        xdotool windowfocus "$(game_window)" 2>/dev/null || true
    sleep 0.5
    xdotool keydown Escape
    sleep 0.3
    xdotool keyup Escape
    if status_of "$pid" 20; then status=0; else status=$?; fi
    if [ "$status" -eq 0 ]; then pass "$1: Esc, status 0"; else fail "$1: Esc, status $status"; fi
}

# Presses key $1 long enough for the game's passes to see it.
press() {
    xdotool keydown "$1"
    sleep 0.3
    xdotool keyup "$1"
}

# Another program's window takes the focus: on the title the game runs on; in play it dims its
# last page with PAUSED and runs no pass until the focus is back; the click that gives it back
# fires no shot and does not move the ship.
check_pause() {
    start_window_manager
    trace=$work/pause.trace
    rm -f "$trace"
    if ! start_with_window "$game" --trace "$trace"; then
        fail "pause: no window"
        stop_window_manager
        return
    fi
    xmessage -name other "another program" >/dev/null 2>&1 &
    other=$!
    other_window=$(xdotool search --sync --name '^other$' | head -n 1)
    xdotool windowactivate --sync "$other_window"
    sleep 1
    before=$(passes_in "$trace")
    sleep 1
    after=$(passes_in "$trace")
    if [ "$(last_field "$trace" wave)" = 999 ] && [ $((after - before)) -gt 100 ]; then
        pass "pause: the title runs on without the focus ($((after - before)) passes in 1 s)"
    else
        fail "pause: on the title without the focus $((after - before)) passes in 1 s"
    fi
    xdotool windowactivate --sync "$(game_window)"
    sleep 0.5
    press space
    sleep 2
    playing=$(page_shot "$work/in-play")
    xdotool windowactivate --sync "$other_window"
    sleep 1
    paused=$(page_shot "$work/paused")
    cp "$work/paused.png" "$linux/windows/paused-under-wine.png"
    held=$(passes_in "$trace")
    ship=$(last_field "$trace" player_x)
    shots=$(last_field "$trace" sounds | cut -d/ -f5)
    sleep 1.5
    page_shot "$work/paused-later" >/dev/null
    if [ "$(last_field "$trace" wave)" != 999 ] && [ "$(passes_in "$trace")" -eq "$held" ] &&
        cmp -s "$work/paused.png" "$work/paused-later.png" &&
        awk -v p="$paused" -v q="$playing" 'BEGIN { exit !(p < q * 0.75) }'; then
        pass "pause: in play without the focus no pass runs, the page dimmed (the panel's brightness $playing to $paused)"
    else
        fail "pause: in play without the focus, passes $held then $(passes_in "$trace"), the panel's brightness $playing then $paused (see $linux/windows/paused-under-wine.png)"
    fi
    # The click back, far left of the ship.
    # shellcheck disable=SC2046
    set -- $(window_place)
    xdotool mousemove $(($1 + 40)) $(($2 + 300)) click 1
    sleep 1.5
    if [ "$(passes_in "$trace")" -gt $((held + 100)) ] &&
        [ "$(last_field "$trace" player_x)" = "$ship" ] &&
        [ "$(last_field "$trace" sounds | cut -d/ -f5)" = "$shots" ]; then
        pass "pause: a click gives the focus back, play goes on, no shot, the ship at $ship"
    else
        fail "pause: after the click back passes $(passes_in "$trace") (from $held), ship at $(last_field "$trace" player_x) (was $ship), shots $(last_field "$trace" sounds | cut -d/ -f5) (were $shots)"
    fi
    kill "$other" 2>/dev/null || true
    end_game pause
    stop_window_manager
}

# F11 in play, and again: the game neither hangs nor loses its keys. Before, the library's mode
# change waited for the window thread while that thread waited for the library's lock, and the
# game was left with a window of 110x2 pixels off the screen, deaf to Esc. (What fullscreen shows
# cannot be seen here: wine's DirectDraw draws its fullscreen modes through OpenGL, which Xvfb's
# screen does not show, and faults in it; see docs/windows.md.)
check_fullscreen() {
    start_window_manager
    trace=$work/f11.trace
    rm -f "$trace"
    rm -rf "$WINEPREFIX"/drive_c/users/*/AppData/Roaming/snoff
    if ! start_with_window "$game" --trace "$trace"; then
        fail "fullscreen: no window"
        stop_window_manager
        return
    fi
    xdotool windowactivate --sync "$(game_window)"
    sleep 0.5
    press space
    sleep 1
    for _ in 1 2; do
        xdotool windowactivate --sync "$(game_window)" 2>/dev/null || true
        press F11
        sleep 4
    done
    first=$(passes_in "$trace")
    sleep 2
    # shellcheck disable=SC2046
    set -- $(xwininfo -name snoff 2>/dev/null | awk '/Width:|Height:/ { print $NF }')
    if [ "$(passes_in "$trace")" -gt "$first" ] && [ "${1:-0}" -ge 640 ] && [ "${2:-0}" -ge 480 ]; then
        pass "fullscreen: F11 and F11 again, the game runs on in a window of ${1}x${2}"
    else
        fail "fullscreen: after F11 twice a window of ${1:-0}x${2:-0}, passes $first then $(passes_in "$trace")"
    fi
    end_game fullscreen
    stop_window_manager
}

# ---- Files

# --record and --trace onto a new file, an old one with --force, an old one without: the status
# and what the file then holds.
check_force() {
    mkdir -p "$work/force"
    for option in record trace; do
        for case in new replaced kept; do
            out=$work/force/out.$option
            rm -f "$out" "$work/force/err"
            force=""
            case $case in
            new) ;;
            replaced) echo old >"$out"; force=--force ;;
            kept) echo old >"$out" ;;
            esac
            if [ "$case" = kept ]; then
                (cd "$game" && exec wine snoff.exe "--$option" "$out" >/dev/null 2>"$work/force/err") &
                if status_of $! 30; then status=0; else status=$?; fi
                if [ "$status" -eq 1 ] && [ "$(cat "$out")" = old ] &&
                    tr -d '\r' <"$work/force/err" | grep -q "is there (--force replaces it)"; then
                    pass "force: --$option onto a file there without --force: status 1, the file kept"
                else
                    fail "force: --$option $case: status $status, file '$(head -c 40 "$out")', said $(tr -d '\r' <"$work/force/err" | head -n 2)"
                fi
                continue
            fi
            # shellcheck disable=SC2086 # no --force is no word
            if ! start_with_window "$game" "--$option" "$out" $force; then
                fail "force: --$option $case: no window"
                continue
            fi
            sleep 1
            end_game "force: --$option $case"
            case $option in
            record) made=$(grep -c '^# snoff .* recording' "$out" || true) ;;
            trace) made=$(grep -c '^pass=1 ' "$out" || true) ;;
            esac
            left=$(find "$work/force" -name '*.new-*')
            if [ "$made" -eq 1 ] && ! grep -qx old "$out" && [ -z "$left" ]; then
                pass "force: --$option $case: status 0, the file holds the game's $option"
            else
                fail "force: --$option $case: the file holds $(head -c 60 "$out")"
            fi
        done
    done
}

# A recording under a name past ASCII, in a folder named so, plays back; its trace goes to a file
# whose path is past Windows' old limit of 260 characters.
check_names() {
    named="$work/名前 ünïcödé"
    mkdir -p "$named"
    cp "$source/tests/replays/recorded_real_game.script" "$named/録画.rec"
    long=$work/$(printf 'long-folder-name-%.0s' 1 2 3 4 5 6)
    mkdir -p "$long"
    trace="$long/$(printf 'a%.0s' $(seq 200)).trace"
    passes=$(tail -n 1 "$named/録画.rec" | cut -d' ' -f1)
    (cd "$linux" && ./snoff-replay --script "$named/録画.rec" --passes "$passes" --trace-every 1 \
        >"$work/names.linux")
    # Wine reads the command line's bytes in the locale's character set.
    export LC_ALL=C.UTF-8
    if ! start_with_window "$game" --playback "$named/録画.rec" --trace "$trace"; then
        unset LC_ALL
        fail "names: no window"
        return
    fi
    unset LC_ALL
    if status_of "$pid" $((passes / 100 + 60)); then status=0; else status=$?; fi
    if [ "$status" -eq 0 ] && cmp -s "$work/names.linux" "$trace"; then
        pass "names: played back from '$(basename "$named")/録画.rec', trace in a path of $(printf %s "Z:$trace" | wc -m) characters"
    else
        fail "names: status $status; the trace $(cmp "$work/names.linux" "$trace" 2>&1 | head -n 1)"
    fi
    # A message names a Windows path as Windows shows it: backslashes and characters as they are.
    missing='Z:\nowhere\名前\録画.rec'
    (cd "$game" && LC_ALL=C.UTF-8 wine snoff.exe --playback "$missing" >/dev/null 2>"$work/err") &
    if status_of $! 60; then status=0; else status=$?; fi
    if [ "$status" -ne 0 ] && tr -d '\r' <"$work/err" | grep -qF "$missing:"; then
        pass "names: a message shows the path Z:(backslash)nowhere(backslash)名前(backslash)録画.rec as it is"
    else
        fail "names: status $status, said: $(tr -d '\r' <"$work/err" | grep -v '^ALSA' | head -n 2)"
    fi
}

# snoff.cfg as Notepad may save it (a byte order mark, CRLF line ends): the game reads its data
# file and plays. (The settings reader takes them once the branch that teaches it is in.)
check_notepad() {
    rm -rf "$work/notepad"
    cp -R "$game" "$work/notepad"
    printf '\357\273\277' >"$work/notepad/snoff.cfg"
    sed 's/\r*$/\r/' "$game/snoff.cfg" >>"$work/notepad/snoff.cfg"
    rm -f "$work/notepad.trace"
    if ! start_with_window "$work/notepad" --trace "$work/notepad.trace"; then
        fail "notepad: a snoff.cfg with a byte order mark and CRLF line ends: no window"
        return
    fi
    sleep 3
    if [ "$(passes_in "$work/notepad.trace")" -gt 100 ]; then
        pass "notepad: a snoff.cfg with a byte order mark and CRLF line ends: the title runs"
        end_game notepad
    else
        fail "notepad: a snoff.cfg with a byte order mark and CRLF line ends is refused"
        kill -9 "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    fi
}

# ---- A console

# Started from wine's cmd in a terminal (tmux), as from cmd.exe: --version is written in that
# console, and Ctrl+C there ends a running game through its shutdown (its recording whole).
# (Windows' own console and the status 130 are not seen here: cmd does not wait for a program
# with a window.)
check_console() {
    socket=snoff-wine-$$
    pane="tmux -L $socket"
    $pane new-session -d -s console -x 150 -y 40 "cd '$game' && DISPLAY=$DISPLAY \
        WINEPREFIX=$WINEPREFIX WINEDEBUG=-all ALSA_CONFIG_PATH=$ALSA_CONFIG_PATH wine cmd; sleep 600"
    sleep 5
    $pane send-keys -t console "snoff.exe --version" Enter
    said=""
    for _ in $(seq 100); do
        # After cmd's prompt, which does not wait for a program with a window.
        said=$($pane capture-pane -t console -p | grep "snoff $(cat "$linux/windows/version.txt")\$" || true)
        [ -n "$said" ] && break
        sleep 0.2
    done
    if [ -n "$said" ]; then
        pass "console: --version written in the console it was started from"
    else
        fail "console: --version not in the console: $($pane capture-pane -t console -p | grep . | tail -n 3 | tr '\n' '|')"
    fi
    rm -f "$work/console.rec"
    $pane send-keys -t console "snoff.exe --record $(winepath -w "$work/console.rec" 2>/dev/null)" Enter
    # (The game is cmd's child: no process of ours to watch meanwhile.)
    if wait_for_window $$; then
        sleep 2
        $pane send-keys -t console C-c
        ended=""
        for _ in $(seq 100); do
            pgrep -f 'snoff\.exe --record' >/dev/null || { ended=yes; break; }
            sleep 0.1
        done
        if [ -n "$ended" ] && [ "$(tail -c 1 "$work/console.rec" | od -An -c | tr -d ' ')" = '\n' ]; then
            pass "console: Ctrl+C ends the game, its recording whole ($(wc -l <"$work/console.rec") lines)"
        else
            fail "console: after Ctrl+C the game ended: ${ended:-no}"
            kill -9 "$(pgrep -n -f 'snoff\.exe --record')" 2>/dev/null || true
        fi
    else
        fail "console: no window"
    fi
    $pane kill-server 2>/dev/null || true
}

for check in "$@"; do
    "check_$check"
done
[ "$failures" -eq 0 ] || { echo "$failures failed"; exit 1; }
echo "all passed"

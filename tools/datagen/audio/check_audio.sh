#!/bin/bash
# Plays the tune and every sample through Allegro as the game does (DIGMID with patches.dat
# beside the program, samples at volume 180), captures the sound device into a file and
# measures it. Needs Xvfb, dat and sox; no sound card.
# Usage: check_audio.sh AUDIOCHECK AUDIOMEASURE PATCHES_DAT AUDIO_DIR
#   the snoff-audiocheck and snoff-audiomeasure programs, the patch set, and the folder
#   snoff-audiogen wrote into.
# MUSIC_SECONDS (default 70) sets how long the tune is captured: past 64 s it shows the loop.
set -eu

if [ $# -ne 4 ]; then
    echo "usage: $0 AUDIOCHECK AUDIOMEASURE PATCHES_DAT AUDIO_DIR" >&2
    exit 2
fi
audiocheck=$1
audiomeasure=$2
patches=$3
audio_dir=$4
music_seconds=${MUSIC_SECONDS:-70}

work=$(mktemp -d)
xvfb_pid=""
cleanup() {
    if [ -n "$xvfb_pid" ]; then
        kill "$xvfb_pid" 2>/dev/null || true
        wait "$xvfb_pid" 2>/dev/null || true
    fi
    rm -rf "$work"
}
trap cleanup EXIT

# A display of our own: the library's Unix system driver needs X.
Xvfb -displayfd 3 -screen 0 800x600x24 3>"$work/display" >/dev/null 2>&1 &
xvfb_pid=$!
for _ in $(seq 50); do
    [ -s "$work/display" ] && break
    sleep 0.1
done
[ -s "$work/display" ] || { echo "FAIL: Xvfb did not start" >&2; exit 1; }
DISPLAY=":$(head -n1 "$work/display")"
export DISPLAY

# The game's layout: the program with patches.dat beside it (where DIGMID looks) and the
# data file in the working directory.
cp "$audiocheck" "$work/snoff-audiocheck"
cp "$patches" "$work/patches.dat"
dat -a -t SAMP "$work/check.dat" "$audio_dir"/*.wav >/dev/null
dat -a -t MIDI "$work/check.dat" "$audio_dir/music.mid" >/dev/null

# Every sound goes to a file instead of a card. The null sink takes data as fast as it is
# offered; one 441-frame fragment per 10 ms tick of the library's sound thread keeps the
# capture in real time, so gaps in it are gaps in the music. The library reads allegro.cfg
# from beside the program.
cat >"$work/asound.conf" <<EOF
</usr/share/alsa/alsa.conf>
pcm.!default { type file; slave.pcm "null"; file "$work/out.raw"; format "raw" }
EOF
printf '[sound]\nalsa_fragsize = 441\n' >"$work/allegro.cfg"
export ALSA_CONFIG_PATH="$work/asound.conf"

failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

# Value of key=value in a line of snoff-audiomeasure output.
field() {
    echo "$1" | tr ' ' '\n' | sed -n "s/^$2=//p"
}

capture() { # OBJECT SECONDS [TUNE]
    rm -f "$work/out.raw"
    (cd "$work" && ./snoff-audiocheck check.dat "$@" 2>/dev/null) >"$work/check.log"
    # The driver states its format, for example "16 bits, unsigned, 44100 bps, stereo".
    if grep -q "unsigned" "$work/check.log"; then encoding=unsigned; else encoding=signed; fi
    grep -q "midi DIGMID" "$work/check.log" || fail "no DIGMID: patches.dat was not found"
}

# sox's view of the same capture, leading and trailing silence (under -60 dBFS) cut off:
# peak, RMS of the sounding part and its length.
sox_figures() {
    echo "   sox: $(sox -t raw -r 44100 -e "$encoding" -b 16 -c 2 "$work/out.raw" -n \
        silence 1 0.005 0.1% reverse silence 1 0.005 0.1% reverse stats 2>&1 |
        sed -n 's/^\(Pk lev dB\|RMS lev dB\|Length s\) *\([^ ]*\).*/\1 \2/p' | paste -sd, -)"
}

echo "== tune, ${music_seconds} s"
capture MUSIC_MID "$music_seconds"
head -n1 "$work/check.log" | sed 's/^/   /'
music=$("$audiomeasure" "$work/out.raw" "$encoding")
echo "   $music"
sox_figures
first=$(field "$music" first_sound_s)
gap=$(field "$music" longest_gap_s)
length=$(field "$music" length_s)
awk -v v="$first" 'BEGIN { exit !(v >= 0 && v < 1.0) }' || fail "tune starts at ${first} s"
awk -v v="$gap" 'BEGIN { exit !(v <= 2.0) }' || fail "tune has a ${gap} s silence"
awk -v v="$length" -v want="$music_seconds" 'BEGIN { exit !(v >= want - 2) }' ||
    fail "capture holds ${length} s of ${music_seconds} s"
[ "$(field "$music" clipped)" = 0 ] || fail "tune clips"
music_rms=$(field "$music" rms_dbfs)

# Busy play: the tune under a fixed pattern of every effect (snoff-audiocheck PLAY). The mix is
# mastered to sound full: about -18 dBFS RMS, each second between -20 and -16 dBFS give or take
# the pattern's timing against the tune (1 dB), peaks at most -1 dBFS and nothing clipped.
echo "== play, 14 s"
capture PLAY 14 MUSIC_MID
play=$("$audiomeasure" "$work/out.raw" "$encoding")
echo "   $play"
sox_figures
awk -v v="$(field "$play" rms_dbfs)" 'BEGIN { exit !(v >= -20 && v <= -16) }' ||
    fail "play is at $(field "$play" rms_dbfs) dBFS RMS"
awk -v q="$(field "$play" quietest_1s_dbfs)" -v l="$(field "$play" loudest_1s_dbfs)" \
    'BEGIN { exit !(q >= -21 && l <= -15) }' ||
    fail "seconds of play from $(field "$play" quietest_1s_dbfs) to $(field "$play" loudest_1s_dbfs) dBFS"
awk -v v="$(field "$play" peak_dbfs)" 'BEGIN { exit !(v <= -1.0) }' ||
    fail "play peaks at $(field "$play" peak_dbfs) dBFS"
[ "$(field "$play" clipped)" = 0 ] || fail "play clips"

for name in SHOT EXPLOSION ENEMY_FIRE CHARGE_FULL BONUS WAVE RESPAWN; do
    echo "== ${name} at volume 180"
    capture "${name}_WAV" 2
    sample=$("$audiomeasure" "$work/out.raw" "$encoding")
    echo "   $sample"
    sox_figures
    start=$(field "$sample" first_sound_s)
    loudest=$(field "$sample" loudest_50ms_dbfs)
    peak=$(field "$sample" peak_dbfs)
    awk -v v="$start" 'BEGIN { exit !(v >= 0 && v < 0.3) }' || fail "$name starts at ${start} s"
    awk -v v="$loudest" 'BEGIN { exit !(v > -30) }' || fail "$name is too quiet (${loudest} dBFS)"
    awk -v v="$peak" 'BEGIN { exit !(v < -0.1) }' || fail "$name peaks at ${peak} dBFS"
    # Every effect stands out of the tune it plays over.
    awk -v v="$loudest" -v m="$music_rms" 'BEGIN { exit !(v >= m + 4) }' ||
        fail "$name (${loudest} dBFS) is not clearly above the tune (${music_rms} dBFS RMS)"
    [ "$(field "$sample" clipped)" = 0 ] || fail "$name clips"
done

# In the game the tune always plays: it must leave voices free for the effects.
echo "== EXPLOSION over the tune"
capture EXPLOSION_WAV 1 MUSIC_MID
sed -n 's/^\(digi .*\|voice .*\)/   \1/p' "$work/check.log"
voice=$(sed -n 's/^voice //p' "$work/check.log")
if [ -z "$voice" ] || [ "$voice" -lt 0 ]; then
    fail "no voice left for a sample under the tune"
fi

if [ "$failures" -ne 0 ]; then
    echo "check_audio: $failures failure(s)"
    exit 1
fi
echo "check_audio: all sounds play"

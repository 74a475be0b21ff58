#!/usr/bin/env python3
"""Writes the fuzz targets' seed corpora into corpus/<target>/ beside this script: small inputs
of the shapes each reader meets (the replay cases, the settings the build and the game write, the
command lines of the README, the data file's objects with the generated tune). The seeds are
committed; run this again only to remake them.

Usage: make_seeds.py BUILD_DIR   (a built tree: its snoff.cfg and the generated music.mid)
"""

import os
import struct
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
REPLAYS = os.path.join(ROOT, "tests", "replays")


def write(target, name, data):
    folder = os.path.join(HERE, "corpus", target)
    os.makedirs(folder, exist_ok=True)
    if isinstance(data, str):
        data = data.encode("latin-1")
    with open(os.path.join(folder, name), "wb") as f:
        f.write(data)


def windows(text):
    """As Notepad saves it: a byte-order mark, CRLF line ends."""
    return "\xef\xbb\xbf" + text.replace("\n", "\r\n")


def script_seeds():
    # The short replay cases whole, the first lines of longer ones (each under 2 KiB).
    for case in sorted(os.listdir(REPLAYS)):
        if not case.endswith(".script"):
            continue
        with open(os.path.join(REPLAYS, case), encoding="latin-1") as f:
            lines = f.readlines()
        text = ""
        for line in lines:
            if len(text) + len(line) > 2048:
                break
            text += line
        write("script", case[: -len(".script")], text)
    write("script", "refused_field_twice", "1 keys=SPACE keys=LEFT\n")
    write("script", "refused_pass_going_back", "5 mouse_x=1\n4 mouse_b=1\n")
    write("script", "refused_word_too_long", "1 mouse_x=" + "9" * 1100 + "\n")
    # Seeds for what the long runs never reached (their edges are folded into one branchless
    # test, where the targets cannot see them): a pass number past the word limit, ticks given
    # twice, every kind of blank.
    write("script", "refused_pass_too_long", "1" * 1100 + " keys=-\n")
    write("script", "refused_ticks_twice", "1 ticks=1 ticks=2\n")
    write("script", "blanks_of_every_kind", "1\fkeys=SPACE\v \tmouse_b=1\r\n")
    write("script", "every_field", "1 mouse_x=-2147483648 mouse_b=7 keys=SPACE,LEFT,RIGHT,ESC,"
          "F1,F2,F4,F7,F8 joy=LEFT,RIGHT,FIRE ticks=2147483647\n\t2147483647 keys=- joy=-\r\n")


def setting_seeds(build):
    with open(os.path.join(build, "snoff.cfg"), encoding="latin-1") as f:
        built = f.read()
    write("settings", "data_as_built", built)
    write("settings", "data_as_notepad_saves_it", windows(built))
    write("settings", "data_without_checksum", "[data]\npassword = Sn4\n")
    write("settings", "display_as_the_game_writes_it",
          "# Where snoff starts: window or fullscreen. F11 in the game writes this;\n"
          "# --window and --fullscreen win over it.\n[display]\nmode = window\n")
    write("settings", "display_fullscreen_as_notepad_saves_it",
          windows("[display]\nmode = fullscreen\n"))
    write("settings", "blanks_and_a_key_outside_sections",
          "# made by hand\nversion=3\n\n   \t\n  [data]  \n  password \t=   two words  \nsize =7")
    # The bytes on which the library's own configuration reader looped for ever.
    write("settings", "refused_looping_bytes", "\xfd\x9d\x96\x85\x86\x8b")
    write("settings", "refused_lone_carriage_return", "[data]\r\npassword = x\r\r\n")
    write("settings", "refused_password_of_65_characters", "[data]\npassword = " + "p" * 65 + "\n")
    write("settings", "refused_display_mode", "[display]\nmode = big\n")
    # The first fault the target reported: a refusal echoes a section's name with its tab (a
    # promise of the target's that was too strict, not a fault of the reader).
    write("settings", "refused_tab_in_a_section_name", "\xef\xbb\xbf[da\tta]\r\n")


def option_seeds():
    lines = {
        "help": ["--help"],
        "version": ["--version"],
        "installed_launcher": ["--data-dir", "/usr/share/games/snoff"],
        "scale_and_fullscreen": ["--scale=3", "--fullscreen"],
        "record_and_trace": ["--record", "mygame.rec", "--trace", "mygame.trace", "--force"],
        "playback": ["--playback", "mygame.rec", "--window", "--scale", "002"],
        "refused_record_and_playback": ["--record=a", "--playback=b"],
        "refused_unknown": ["-x\x1b[2J"],
        "refused_missing_value": ["--data-dir"],
    }
    for name, args in lines.items():
        write("options", name, "\0".join(args))


# ---- The data file's objects, in the harness's records (data_checks_fuzz.cpp) -----------------

SAMPLE, PICTURE, TUNE, PALETTE, FONT, OTHER = range(6)


def sample(frames, bits=8, stereo=False):
    size = 8 + frames * (bits // 8) * (2 if stereo else 1)
    return struct.pack(">BihHI", SAMPLE, size, -bits if stereo else bits, 22050, frames)


def picture(w, h):
    return struct.pack(">BiHHH", PICTURE, 6 + w * h, 8, w, h)


def tune(divisions, tracks):
    body = struct.pack(">H", divisions)
    for t in range(32):
        data = tracks[t] if t < len(tracks) else b""
        body += struct.pack(">I", len(data)) + data
    return struct.pack(">Bi", TUNE, len(body)) + body


def plain(kind, size):
    return struct.pack(">Bi", kind, size)


def game_set(the_tune, sprite_sheet=None):
    """The 13 objects in the game's order, the sizes of the built file's kinds."""
    return b"".join([
        sample(4000), sprite_sheet or picture(640, 480), picture(640, 105), sample(3000), sample(800),
        sample(2500), the_tune, plain(PALETTE, 1024), picture(640, 480), plain(FONT, 5000),
        sample(400), sample(2000), sample(16000, bits=16, stereo=True)])


def midi_tracks(path):
    with open(path, "rb") as f:
        data = f.read()
    assert data[:4] == b"MThd"
    division = struct.unpack(">H", data[12:14])[0]
    at = 8 + struct.unpack(">I", data[4:8])[0]
    tracks = []
    while at < len(data):
        kind, length = data[at:at + 4], struct.unpack(">I", data[at + 4:at + 8])[0]
        if kind == b"MTrk":
            tracks.append(data[at + 8:at + 8 + length])
        at += 8 + length
    return division, tracks


def data_check_seeds(build):
    one_note = bytes([0x00, 0x90, 0x3c, 0x40, 0x60, 0x80, 0x3c, 0x40, 0x00, 0xff, 0x2f, 0x00])
    division, tracks = midi_tracks(
        os.path.join(build, "tools", "datagen", "audio", "generated", "music.mid"))
    write("data-checks", "game_objects_with_the_generated_tune", game_set(tune(division, tracks)))
    write("data-checks", "game_objects_with_a_tune_of_one_note", game_set(tune(96, [one_note])))
    running = bytes([0x00, 0xc0, 0x05, 0x00, 0xff, 0x51, 0x03, 0x07, 0xa1, 0x20, 0x00, 0x90, 0x3c,
                     0x40, 0x30, 0x3e, 0x40, 0x30, 0x3c, 0x00, 0x00, 0xf0, 0x02, 0x7e, 0xf7,
                     0x10, 0xff, 0x2f, 0x00])
    write("data-checks", "game_objects_with_running_status_and_a_sysex",
          game_set(tune(480, [one_note, running])))
    every_event = bytes([0x00, 0x80, 0x3c, 0x40, 0x00, 0x90, 0x3c, 0x40, 0x00, 0xa0, 0x3c, 0x10,
                         0x00, 0xb0, 0x07, 0x64, 0x00, 0xc0, 0x05, 0x00, 0xd0, 0x20, 0x00, 0xe0,
                         0x00, 0x40, 0x00, 0xf0, 0x01, 0xf7, 0x00, 0xf7, 0x01, 0x7e, 0x00, 0xff,
                         0x01, 0x02, 0x68, 0x69, 0x60, 0xff, 0x2f, 0x00])
    write("data-checks", "game_objects_with_every_kind_of_event",
          game_set(tune(96, [every_event])))
    # What the first long run never kept (folded, branchless tests): a picture a byte smaller
    # than its pixels, a tune that lasts no time.
    short_sheet = struct.pack(">BiHHH", PICTURE, 6 + 640 * 480 - 1, 8, 640, 480)
    write("data-checks", "refused_sprite_sheet_a_byte_short",
          game_set(tune(96, [one_note]), short_sheet))
    write("data-checks", "refused_tune_that_lasts_no_time",
          game_set(tune(96, [bytes([0x00, 0xff, 0x2f, 0x00])])))


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    build = sys.argv[1]
    script_seeds()
    setting_seeds(build)
    option_seeds()
    data_check_seeds(build)


if __name__ == "__main__":
    main()

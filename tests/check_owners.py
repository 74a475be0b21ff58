#!/usr/bin/env python3
"""Every global of the game is written only inside the folder that owns it (tests/owners.txt).

Usage: check_owners.py SOURCE_DIR

A write is an assignment, an increment, a mutating call on an atomic or container, or a
non-const reference or pointer taken to the global (through which it can be written). Comments and
string literals are ignored. Every `extern` global declared in a game folder's headers must be in
the table, so a new global cannot slip past the rule. Exit status 1 lists each stray write.
"""

import os
import re
import sys

from check_layers import game_files, read_layers

ASSIGN = r"(?:=(?!=)|\+=|-=|\*=|/=|%=|\|=|&=|\^=|<<=|>>=|\+\+|--)"
MUTATING_CALLS = r"(?:store|exchange|fetch_add|fetch_sub|fill|swap)"


def strip_comments_and_strings(text):
    """Blanks out comments, string and character literals, keeping line breaks."""
    pattern = re.compile(r'//[^\n]*|/\*.*?\*/|"(?:\\.|[^"\\\n])*"|\'(?:\\.|[^\'\\\n])*\'',
                         re.S)
    return pattern.sub(lambda m: re.sub(r"[^\n]", " ", m.group(0)), text)


def read_table(path):
    table = {}
    with open(path) as f:
        for line in f:
            words = line.split("#", 1)[0].split()
            if words:
                table[words[0]] = (words[1], set(words[2:]))
    return table


def write_patterns(name):
    n = re.escape(name)
    # What may follow the name before the write: indexes and member accesses.
    tail = r"(?:\s*\[[^\]\n]*\])*(?:\s*(?:\.|->)\s*\w+(?:\s*\[[^\]\n]*\])*)*"
    return [
        re.compile(r"(?<![\w.>:])" + n + tail + r"\s*" + ASSIGN),
        re.compile(r"(?:\+\+|--)\s*" + n + r"\b"),
        re.compile(r"(?<![\w.>:])" + n + tail + r"\s*\.\s*" + MUTATING_CALLS + r"\s*\("),
    ]


def binds_non_const(name, line):
    """A reference or pointer bound to the global without const: `T& x = name[i]`, `for (T& x :
    name)`, `T* p = &name`."""
    pattern = r"[&*]\s*\w+\s*(?:=|:)\s*&?" + re.escape(name) + r"\b(?!\s*\()"
    for m in re.finditer(pattern, line):
        declaration = re.split(r"[(;{,]", line[: m.start()])[-1]
        if not re.search(r"\bconst\b", declaration):
            return True
    return False


def declared_globals(root, folders):
    names = set()
    for _, rel in game_files(root, folders):
        if rel.endswith(".h"):
            with open(os.path.join(root, rel)) as f:
                text = strip_comments_and_strings(f.read())
            for m in re.finditer(r"^\s*extern\s+[^;(]*?(\w+)\s*(?:\[[^\]]*\])?\s*;", text, re.M):
                names.add(m.group(1))
    return names


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else "."
    table = read_table(os.path.join(root, "tests", "owners.txt"))
    # The game's folders are the ones the layer order lists.
    folders, _ = read_layers(os.path.join(root, "tests", "layers.txt"))
    declared = declared_globals(root, folders)
    faults = []
    for name in sorted(declared - set(table)):
        faults.append("%s: a global with no owner in tests/owners.txt" % name)
    for name in sorted(set(table) - declared):
        faults.append("%s: in tests/owners.txt but declared by no game header" % name)
    patterns = {name: write_patterns(name) for name in table}
    for folder, rel in game_files(root, folders):
        with open(os.path.join(root, rel)) as f:
            lines = strip_comments_and_strings(f.read()).split("\n")
        for name, (owner, also) in table.items():
            if folder == owner or rel in also:
                continue
            for number, line in enumerate(lines, 1):
                if any(p.search(line) for p in patterns[name]) or binds_non_const(name, line):
                    faults.append("%s:%d: writes %s, which %s/ owns" % (rel, number, name, owner))
    for fault in faults:
        print(fault)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())

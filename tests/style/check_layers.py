#!/usr/bin/env python3
"""No game file includes a header of a folder above its own, except the includes tests/style/layers.txt
keeps on purpose.

Usage: check_layers.py SOURCE_DIR
"""

import os
import re
import sys


def read_layers(path):
    order, allowed = [], set()
    with open(path) as f:
        for line in f:
            words = line.split("#", 1)[0].split()
            if words and words[0] == "order":
                order = words[1:]
            elif words and words[0] == "allow":
                allowed.add((words[1], words[2]))
    return order, allowed


def game_files(root, folders):
    """(folder, "folder/.../file") for every source file and header of the folders and the folders
    inside them, in a fixed order."""
    for folder in folders:
        for here, subfolders, entries in os.walk(os.path.join(root, folder)):
            subfolders.sort()
            rel = os.path.relpath(here, root).replace(os.sep, "/")
            for entry in sorted(entries):
                if entry.endswith((".cpp", ".h")):
                    yield folder, rel + "/" + entry


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else "."
    order, allowed = read_layers(os.path.join(root, "tests", "style", "layers.txt"))
    rank = {folder: i for i, folder in enumerate(order)}
    faults = []
    used = set()
    for folder, rel in game_files(root, order):
        with open(os.path.join(root, rel)) as f:
            for number, line in enumerate(f, 1):
                m = re.match(r'\s*#\s*include\s+"((\w+)/[\w./]+)"', line)
                if not m or m.group(2) not in rank or rank[m.group(2)] >= rank[folder]:
                    continue
                for key in ((rel, m.group(1)), ("*", m.group(1))):
                    if key in allowed:
                        used.add(key)
                        break
                else:
                    faults.append("%s:%d: includes %s from a folder above %s/" %
                                  (rel, number, m.group(1), folder))
    for file, header in sorted(allowed - used):
        faults.append("tests/style/layers.txt: %s -> %s is allowed but no longer used" % (file, header))
    for fault in faults:
        print(fault)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())

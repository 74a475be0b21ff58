#!/usr/bin/env python3
"""The owner check finds every stray write in a small fixture tree, and no more.

Usage: check_owners_test.py FIXTURE_DIR

FIXTURE_DIR holds a tree of its own (tests/style/owners.txt, tests/style/layers.txt, game folders) and
expected.txt, the faults check_owners.py must print for it, one a line.
"""

import os
import subprocess
import sys


def main():
    fixture = sys.argv[1]
    check = os.path.join(os.path.dirname(os.path.abspath(__file__)), "check_owners.py")
    run = subprocess.run([sys.executable, check, fixture], capture_output=True, text=True)
    with open(os.path.join(fixture, "expected.txt")) as f:
        expected = f.read().splitlines()
    found = run.stdout.splitlines()
    ok = run.returncode == 1 and found == expected
    for line in sorted(set(expected) - set(found)):
        print("missed: " + line)
    for line in sorted(set(found) - set(expected)):
        print("not a fault: " + line)
    if run.returncode != 1:
        print("check_owners.py ended with status %d, not 1" % run.returncode)
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())

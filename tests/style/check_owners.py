#!/usr/bin/env python3
"""Every global of the game is written only inside the folder that owns it (tests/style/owners.txt).

Usage: check_owners.py SOURCE_DIR

A write is an assignment, an increment, a mutating call on an atomic or container, the global (or
its address, its data or an iterator into it) handed as the destination of a filling or copying
function (std::fill, memset, memcpy, std::copy, ...), or a non-const reference or pointer taken to
it (through which it can be written). Comments and string literals are ignored. Every `extern`
global declared in a game folder's headers, function pointers included, must be in the table, so a
new global cannot slip past the rule. Exit status 1 lists each stray write.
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


# Functions that write through their first argument, through any argument, or through their last.
WRITES_FIRST = r"(?:fill|fill_n|memset|memcpy|memmove|bzero|iota|generate|generate_n|exchange|" \
    r"replace|replace_if|reverse|sort|stable_sort|shuffle|rotate)"
WRITES_ANY = r"(?:swap|swap_ranges|iter_swap)"
WRITES_LAST = r"(?:copy|copy_n|copy_if|copy_backward|move|move_backward|transform)"


def call_arguments(text, open_paren):
    """The top-level arguments of the call whose "(" is at open_paren, with their offsets."""
    args, depth, start = [], 0, open_paren + 1
    for i in range(open_paren, len(text)):
        c = text[i]
        if c in "([{":
            depth += 1
        elif c in ")]}":
            depth -= 1
            if depth == 0:
                args.append((start, text[start:i]))
                return args
        elif c == "," and depth == 1:
            args.append((start, text[start:i]))
            start = i + 1
    return args


def written_arguments(text):
    """(offset, text) of every argument that a filling or copying function writes through."""
    written = []
    for kind, functions in (("first", WRITES_FIRST), ("any", WRITES_ANY), ("last", WRITES_LAST)):
        # A free function (std::, ::, or unqualified), never a member call such as o.fill(...).
        for m in re.finditer(r"(?<![\w.>])(?:std\s*::\s*|::\s*)?" + functions + r"\s*\(", text):
            args = call_arguments(text, m.end() - 1)
            if kind == "last" and len(args) < 2:
                continue  # std::move(x) hands x on; it writes nothing
            written += {"first": args[:1], "any": args, "last": args[-1:]}[kind]
    return written


def written_by_calls(name, written):
    """Offsets at which the global is handed to a function as what it writes."""
    mentions = re.compile(r"(?<![\w.>])(?:::)?" + re.escape(name) + r"\b")
    offsets = []
    for start, arg in written:
        hit = mentions.search(arg)
        if hit:
            offsets.append(start + hit.start())
    return offsets


def binds_non_const(name, line):
    """A reference or pointer bound to the global without const: `T& x = name[i]`, `T& x{name}`,
    `T& x(name)`, `auto& [a, b] = name`, `for (T& x : name)`, `T* p = &name`."""
    n = r"\(?\s*&?\s*(?:::)?" + re.escape(name) + r"\b(?!\s*\()"
    patterns = [
        r"[&*]\s*(?:\w+|\[[^\]]*\])\s*(?:=|:)\s*" + n,
        # Direct initialisation only after a type, so `a * f(name)` is no binding.
        r"[\w>]\s*[&*]\s*\w+\s*[({]\s*" + n,
    ]
    for pattern in patterns:
        for m in re.finditer(pattern, line):
            declaration = re.split(r"[(;{,]", line[: m.start() + 1])[-1]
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
            # A function pointer: extern void (*name)(...);
            for m in re.finditer(r"^\s*extern\s+[^;(]*\(\s*\*\s*(\w+)\s*\)\s*\([^;]*\)\s*;", text,
                                 re.M):
                names.add(m.group(1))
    return names


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else "."
    table = read_table(os.path.join(root, "tests", "style", "owners.txt"))
    # The game's folders are the ones the layer order lists.
    folders, _ = read_layers(os.path.join(root, "tests", "style", "layers.txt"))
    declared = declared_globals(root, folders)
    faults = []
    for name in sorted(declared - set(table)):
        faults.append("%s: a global with no owner in tests/style/owners.txt" % name)
    for name in sorted(set(table) - declared):
        faults.append("%s: in tests/style/owners.txt but declared by no game header" % name)
    patterns = {name: write_patterns(name) for name in table}
    writes = []
    for folder, rel in game_files(root, folders):
        with open(os.path.join(root, rel)) as f:
            text = strip_comments_and_strings(f.read())
        lines = text.split("\n")
        written = written_arguments(text)
        for name, (owner, also) in table.items():
            if folder == owner or rel in also:
                continue
            numbers = set()
            for number, line in enumerate(lines, 1):
                if name not in line:
                    continue
                if any(p.search(line) for p in patterns[name]) or binds_non_const(name, line):
                    numbers.add(number)
            for offset in written_by_calls(name, written):
                numbers.add(text.count("\n", 0, offset) + 1)
            for number in numbers:
                writes.append((rel, number, "writes %s, which %s/ owns" % (name, owner)))
    for rel, number, what in sorted(writes):
        faults.append("%s:%d: %s" % (rel, number, what))
    for fault in faults:
        print(fault)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())

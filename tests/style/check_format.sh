#!/bin/sh
# Every C++ file of the project is as clang-format leaves it.
set -u
cd "$1" || exit 2
files=$(git ls-files '*.cpp' '*.h' 2>/dev/null)
[ -n "$files" ] || files=$(find . -path ./build -prune -o \( -name '*.cpp' -o -name '*.h' \) -print)
clang-format --dry-run -Werror $files

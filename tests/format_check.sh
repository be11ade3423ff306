#!/bin/sh
# Every C++ file of src/ and tests/ is in the house style of .clang-format: the check the
# test command makes, so that a change formatted by another editor fails here, not in review.
#   tests/format_check.sh SOURCE_FOLDER
# Exits 77 (a skipped test) where clang-format is not installed.
top=$1
command -v clang-format >/dev/null 2>&1 || { echo "clang-format is not installed: the style is not checked"; exit 77; }
cd "$top" || exit 1
find src tests \( -name '*.cpp' -o -name '*.h' \) -print0 | xargs -0 clang-format --dry-run -Werror

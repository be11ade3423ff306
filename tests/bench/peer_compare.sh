#!/usr/bin/env bash
# CARDMINDER beside abook and the floor program, in one run (see peer_compare.cpp).
#   tests/bench/peer_compare.sh [--rounds N] [--idle-seconds S]
# Installs Debian's abook and strace when they are missing (as root; otherwise says how),
# builds the program as a user's Release build makes it (the README's line), with the
# benchmarks, in build-bench/, and runs the comparison. Nothing here is part of the test command.
set -euo pipefail

top=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
build="$top/build-bench"

missing=()
for package in abook strace; do
  dpkg-query -W -f='${Status}\n' "$package" 2>/dev/null | grep -q '^install ok installed$' || missing+=("$package")
done
if [ ${#missing[@]} -gt 0 ]; then
  if [ "$(id -u)" -ne 0 ]; then
    echo "The comparison needs Debian's ${missing[*]}: sudo apt-get install -y ${missing[*]}" >&2
    exit 1
  fi
  echo "Installing ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null 2>&1 ||
    { apt-get update -qq && apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null; }
fi

cmake -S "$top" -B "$build" -DCMAKE_BUILD_TYPE=Release -DCARDMINDER_TESTS=ON -DCARDMINDER_BENCH=ON >/dev/null
cmake --build "$build" -j"${JOBS:-4}" --target peer_compare >/dev/null
exec "$build/tests/bench/peer_compare" --abook "$(command -v abook)" "$@"

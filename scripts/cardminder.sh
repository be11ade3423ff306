#!/usr/bin/env bash
# Set-up, build and run of CARDMINDER on a Debian machine.
#   scripts/cardminder.sh [run] [--] [program options] install what is missing, build, start
#   scripts/cardminder.sh test                          install what is missing, build, run every test
set -euo pipefail

top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build="$top/build"

usage() {
  cat <<EOF
usage: scripts/cardminder.sh [run] [--] [PROGRAM-OPTIONS]   install what is missing, build, start CARDMINDER
       scripts/cardminder.sh test                            install what is missing, build, run every test
       scripts/cardminder.sh --help                          this text

The program is built as build/cardminder; 'scripts/cardminder.sh -- --help' shows its own
options, 'scripts/cardminder.sh -- export B:LEADS' runs its commands, and
'cmake --install build --prefix ~/.local' installs it with its manual page.
EOF
}

mode=run
case "${1:-}" in
  run) shift ;;
  test) mode=test; shift ;;
  -h | --help) usage; exit 0 ;;
  "" | -*) ;;  # the program's own options, after "--" or straight away
  *) usage >&2; exit 2 ;;
esac
[ "${1:-}" = "--" ] && shift
if [ "$mode" = test ] && [ $# -gt 0 ]; then
  usage >&2
  exit 2
fi

run_packages=(g++ cmake make pkg-config libncurses-dev libcli11-dev)
test_packages=(libgtest-dev libgmock-dev libbenchmark-dev libvterm-dev clang libclang-rt-14-dev
  python3 python3-vobject groff-base cups cups-client cups-filters poppler-utils fontconfig fonts-dejavu-core)

missing_packages() {
  local p
  for p in "$@"; do
    dpkg-query -W -f='${Status}\n' "$p" 2>/dev/null | grep -q '^install ok installed$' || echo "$p"
  done
}

install_packages() {
  local missing
  missing=$(missing_packages "$@" | tr '\n' ' ')
  [ -z "${missing// /}" ] && return 0
  if [ "$(id -u)" -ne 0 ]; then
    echo "CARDMINDER needs these Debian packages: $missing" >&2
    echo "Install them as root with:" >&2
    echo "  sudo apt-get update && sudo apt-get install -y $missing" >&2
    exit 1
  fi
  echo "Installing $missing"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  # shellcheck disable=SC2086
  apt-get install -y -qq --no-install-recommends $missing >/dev/null
}

# configure_and_build DIR [cmake options]: RelWithDebInfo unless the options name a type.
configure_and_build() {
  local dir=$1
  shift
  cmake -S "$top" -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
  # Only what the build does is shown: the lines saying a target is up to date are left
  # out, so a build with nothing to do says nothing.
  cmake --build "$dir" -j"$(nproc)" |
    { grep -v -E '^\[ *[0-9]+%\] Built target |^Consolidate compiler generated dependencies of target ' || true; }
}

case "$mode" in
  run)
    install_packages "${run_packages[@]}"
    configure_and_build "$build" -DCARDMINDER_TESTS=OFF -DCARDMINDER_BENCH=OFF
    exec "$build/cardminder" "$@"
    ;;
  test)
    install_packages "${run_packages[@]}" "${test_packages[@]}"
    echo "== build and test"
    configure_and_build "$build" -DCARDMINDER_TESTS=ON -DCARDMINDER_BENCH=ON -DCARDMINDER_WERROR=ON
    ctest --test-dir "$build" --output-on-failure -j"$(nproc)" --timeout 300
    echo "== a plain Release build (-O3), as a user builds it: no warning, and the same tests pass"
    configure_and_build "$top/build-release" -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_COMPILER=g++ -DCARDMINDER_WERROR=ON
    ctest --test-dir "$top/build-release" --output-on-failure -j"$(nproc)" --timeout 300
    echo "== the same tests under AddressSanitizer and UndefinedBehaviorSanitizer"
    configure_and_build "$top/build-sanitize" -DCARDMINDER_TESTS=ON -DCARDMINDER_BENCH=OFF -DCARDMINDER_SANITIZE=ON -DCARDMINDER_WERROR=ON
    ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
      ctest --test-dir "$top/build-sanitize" --output-on-failure -j"$(nproc)" --timeout 600
    echo "== fuzz targets, a short run each"
    configure_and_build "$top/build-fuzz" -DCMAKE_CXX_COMPILER=clang++ -DCARDMINDER_FUZZ=ON -DCARDMINDER_WERROR=ON \
      -DCARDMINDER_TESTS=OFF -DCARDMINDER_BENCH=OFF
    for fuzzer in "$top"/build-fuzz/tests/fuzz/*_fuzz; do
      [ -x "$fuzzer" ] || continue
      echo "-- $(basename "$fuzzer")"
      corpus=$(mktemp -d)
      "$fuzzer" -max_total_time="${FUZZ_SECONDS:-20}" -max_len=4096 -artifact_prefix="$top/build-fuzz/" \
        "$corpus" >"$corpus.log" 2>&1 || { tail -n 40 "$corpus.log"; exit 1; }
      tail -n 1 "$corpus.log"
      rm -f "$corpus.log"
      rm -rf "$corpus"
    done
    ;;
esac

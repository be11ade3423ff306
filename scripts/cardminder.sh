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
  test) mode="test"; shift ;;
  -h | --help) usage; exit 0 ;;
  "" | -*) ;;  # the program's own options, after "--" or straight away
  *) usage >&2; exit 2 ;;
esac
[ "${1:-}" = "--" ] && shift
if [ "$mode" = test ] && [ $# -gt 0 ]; then
  usage >&2
  exit 2
fi

# lld 16 links the program with the code a start runs placed together (see CMakeLists.txt).
run_packages=(g++ cmake make pkg-config libncurses-dev libcli11-dev lld-16)
test_packages=(clang-format libgtest-dev libtsan2 libgmock-dev libbenchmark-dev libvterm-dev clang libclang-rt-14-dev
  python3 python3-vobject groff-base cups cups-client cups-filters poppler-utils fontconfig fonts-dejavu-core
  radicale vdirsyncer)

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
  # The configure's own lines go to the test command's log; a run shows none of them.
  if [ "$mode" = test ]; then
    cmake -S "$top" -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@"
  else
    cmake -S "$top" -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
  fi
  # Only what the build does is shown: the lines saying a target is up to date are left
  # out, so a build with nothing to do says nothing.
  # $build_targets, where set, names the only targets built (a sanitizer's build of a few tests).
  # shellcheck disable=SC2086
  cmake --build "$dir" -j"$(nproc)" ${build_targets:+--target $build_targets} |
    { grep -v -E '^\[ *[0-9]+%\] Built target |^Consolidate compiler generated dependencies of target ' || true; }
}

# ---------------------------------------------------------------- the test command
# Everything each step prints goes to one log; the terminal gets a line a step, the output of
# whatever failed, and at the end one line for each build ("release: 362 passed, 0 failed")
# and one for the fuzz targets, then "all passed" or what failed. VERBOSE=1 shows it all.
log="$build/test.log"
summary=()
failures=()

# step FILE CMD...: runs CMD with its output in FILE (and on the terminal as it comes, with
# VERBOSE=1), then adds FILE to the log; CMD's exit status.
step() {
  local file=$1 status=0
  shift
  if [ "${VERBOSE:-0}" = 1 ]; then
    "$@" 2>&1 | tee "$file" || status=${PIPESTATUS[0]}
  else
    "$@" >"$file" 2>&1 || status=$?
  fi
  cat "$file" >>"$log"
  return "$status"
}

# show_failure TEXT LINES FILE: what failed and the end of FILE, on the terminal.
show_failure() {
  echo "-- $1; the end of its output (all of it in $log):"
  tail -n "$2" "$3"
}

# test_build NAME DIR TIMEOUT [cmake options]: builds, runs CTest, and adds the build's line
# to the summary.
test_build() {
  local name=$1 dir=$2 timeout=$3 out line total failed
  shift 3
  mkdir -p "$dir"
  out="$dir/step.log"
  echo "== $name: build in $dir"
  if ! step "$out" configure_and_build "$dir" "$@"; then
    show_failure "$name: the build failed" 60 "$out"
    summary+=("$name: the build failed")
    failures+=("$name (the build)")
    return 0
  fi
  echo "== $name: tests"
  # $test_filter, where set, is the only tests run (a regular expression of their names).
  step "$out" ctest --test-dir "$dir" --output-on-failure -j"$(nproc)" --timeout "$timeout" \
    ${test_filter:+-R "$test_filter"} || true
  # CTest ends on "N% tests passed, F tests failed out of T".
  line=$(grep -E '^[0-9]+% tests passed, [0-9]+ tests? failed out of [0-9]+' "$out" | tail -n 1 || true)
  if [ -z "$line" ]; then
    show_failure "$name: CTest gave no result" 40 "$out"
    summary+=("$name: no result from CTest")
    failures+=("$name (no result)")
    return 0
  fi
  failed=$(sed -E 's/^[0-9]+% tests passed, ([0-9]+) tests? failed.*/\1/' <<<"$line")
  total=$(sed -E 's/.* out of ([0-9]+).*/\1/' <<<"$line")
  if [ "$failed" -ne 0 ]; then
    if [ "${VERBOSE:-0}" != 1 ]; then
      # Each failed test's own output, as CTest printed it under the test's line, and the list.
      echo "-- $name: $failed failed; their output (all of it in $log):"
      awk '/^ *[0-9]+\/[0-9]+ Test +#[0-9]+: / { show = ($0 !~ / Passed +[0-9.]+ sec$/) }
           /^[0-9]+% tests passed/ { show = 1 }
           show' "$out"
    fi
    failures+=("$name ($failed of $total tests)")
  fi
  summary+=("$name: $((total - failed)) passed, $failed failed")
}

# fuzz_targets DIR: a short run of each fuzz target; adds the fuzz line to the summary.
fuzz_targets() {
  local dir=$1 fuzzer corpus name runs total_runs=0 targets=0 crashes=0
  for fuzzer in "$dir"/tests/fuzz/*_fuzz; do
    [ -x "$fuzzer" ] || continue
    name=$(basename "$fuzzer")
    echo "== fuzz: $name"
    corpus=$(mktemp -d)
    targets=$((targets + 1))
    echo "-- $name" >>"$log"
    if step "$corpus.log" "$fuzzer" -max_total_time="${FUZZ_SECONDS:-20}" -max_len=4096 -artifact_prefix="$dir/" \
      "$corpus"; then
      runs=$(grep -E '^Done [0-9]+ runs' "$corpus.log" | tail -n 1 | sed -E 's/^Done ([0-9]+) runs.*/\1/')
      total_runs=$((total_runs + ${runs:-0}))
    else
      crashes=$((crashes + 1))
      show_failure "fuzz: $name crashed (the input is kept in $dir/)" 40 "$corpus.log"
      failures+=("fuzz ($name crashed)")
    fi
    rm -f "$corpus.log"
    rm -rf "$corpus"
  done
  summary+=("fuzz: $targets targets, $total_runs runs, $crashes crashes")
}

case "$mode" in
  run)
    install_packages "${run_packages[@]}"
    configure_and_build "$build" -DCARDMINDER_TESTS=OFF -DCARDMINDER_BENCH=OFF
    exec "$build/cardminder" "$@"
    ;;
  test)
    install_packages "${run_packages[@]}" "${test_packages[@]}"
    mkdir -p "$build"
    : >"$log"
    echo "The whole output goes to $log"
    # The main build, with the benchmarks; a plain Release build as a user builds it (the
    # tests -O3, the program -Os),
    # which must give no warning and pass the same tests; the same tests under
    # AddressSanitizer and UndefinedBehaviorSanitizer; the terminal's tests under
    # ThreadSanitizer; then each fuzz target for a while.
    test_build main "$build" 300 -DCARDMINDER_TESTS=ON -DCARDMINDER_BENCH=ON -DCARDMINDER_WERROR=ON
    test_build release "$top/build-release" 300 -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_COMPILER=g++ \
      -DCARDMINDER_TESTS=ON -DCARDMINDER_BENCH=ON -DCARDMINDER_WERROR=ON
    ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
      test_build sanitize "$top/build-sanitize" 600 -DCARDMINDER_TESTS=ON -DCARDMINDER_BENCH=OFF \
      -DCARDMINDER_SANITIZE=ON -DCARDMINDER_WERROR=ON
    # The key reader thread and the terminal tests under ThreadSanitizer: only the program and
    # the two test binaries are built, and only the tests of the terminal are run.
    TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1 \
      build_targets="cardminder cardminder_tests cardminder_e2e_tests" \
      test_filter='Terminal|Keyboard|KeySequences|ConsoleKeys|EntryKeys' \
      test_build tsan "$top/build-tsan" 600 -DCARDMINDER_TESTS=ON -DCARDMINDER_BENCH=OFF \
      -DCARDMINDER_TSAN=ON -DCARDMINDER_WERROR=ON
    echo "== fuzz: build in $top/build-fuzz"
    mkdir -p "$top/build-fuzz"
    if step "$top/build-fuzz/step.log" configure_and_build "$top/build-fuzz" -DCMAKE_CXX_COMPILER=clang++ \
      -DCARDMINDER_FUZZ=ON -DCARDMINDER_WERROR=ON -DCARDMINDER_TESTS=OFF -DCARDMINDER_BENCH=OFF; then
      fuzz_targets "$top/build-fuzz"
    else
      show_failure "fuzz: the build failed" 60 "$top/build-fuzz/step.log"
      summary+=("fuzz: the build failed")
      failures+=("fuzz (the build)")
    fi
    echo
    printf '%s\n' "${summary[@]}"
    if [ ${#failures[@]} -eq 0 ]; then
      echo "all passed"
      exit 0
    fi
    echo "FAILED: $(printf '%s, ' "${failures[@]}" | sed 's/, $//') (the whole output is in $log)"
    exit 1
    ;;
esac

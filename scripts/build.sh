#!/usr/bin/env bash
# Configures and builds the default preset; quiet unless something fails.
# Usage: scripts/build.sh run|test
#   run   builds the two programs; a tree configured here for the first time leaves the suites and
#         benchmarks out, so the run needs none of the test packages
#   test  builds everything, switching the suites and benchmarks on in a tree that a run configured
set -euo pipefail
cd "$(dirname "$0")/.."
need=${1:-test}
log=$(mktemp)
trap 'rm -f "$log"' EXIT

configure=()
targets=()
case $need in
  run)
    [[ -f build/CMakeCache.txt ]] || configure=(-DCORVANE_BUILD_TESTS=OFF -DCORVANE_BUILD_BENCH=OFF)
    targets=(--target corvane_scraper corvane_scraper_gui)
    ;;
  test)
    if [[ ! -f build/CMakeCache.txt ]] || grep -q '^CORVANE_BUILD_\(TESTS\|BENCH\):BOOL=OFF' build/CMakeCache.txt; then
      configure=(-DCORVANE_BUILD_TESTS=ON -DCORVANE_BUILD_BENCH=ON)
    fi
    ;;
  *) echo "usage: scripts/build.sh run|test" >&2; exit 2 ;;
esac

if ((${#configure[@]})); then
  cmake --preset default "${configure[@]}" >"$log" 2>&1 || { cat "$log"; exit 1; }
fi
cmake --build --preset default "${targets[@]}" >"$log" 2>&1 || { cat "$log"; exit 1; }

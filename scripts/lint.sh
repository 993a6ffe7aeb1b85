#!/usr/bin/env bash
# clang-tidy (.clang-tidy) over the C++ sources of src/ with a build's compile database, as many files at
# once as the machine has cores. Prints only findings; fails when there are any. Run by .ci/run; ESLint
# runs in every ./test.sh as the ctest entry lint.eslint.
# Usage: scripts/lint.sh [BUILD_DIR]   (default: build, which ./test.sh has built)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
if [[ ! -f $build/compile_commands.json ]]; then
  echo "lint: $build/compile_commands.json not found: build first (./test.sh or scripts/build.sh test)" >&2
  exit 2
fi

# Each file's report is printed whole, so the parallel runs do not interleave their lines.
find src -name '*.cpp' -print0 | sort -z | xargs -0 -n1 -P"$(nproc)" sh -c '
  report=$(clang-tidy -p "$0" --quiet --warnings-as-errors="*" "$1" 2>&1) && exit 0
  printf "%s\n" "$report"
  exit 1' "$build"

#!/usr/bin/env bash
# The "lint" test: clang-tidy (.clang-tidy) over the given C++ sources with the build's compile database,
# two files at a time, and ESLint (eslint.config.js) over the page script and the browser tests.
# Usage: scripts/lint.sh BUILD_DIR SOURCE...   Prints only findings; fails when there are any.
set -euo pipefail
build=$1
shift
cd "$(dirname "$0")/.."

status=0
# Each file's report is printed whole, so the two parallel runs do not interleave their lines.
printf '%s\0' "$@" | xargs -0 -n1 -P2 sh -c '
  report=$(clang-tidy -p "$0" --quiet --warnings-as-errors="*" "$1" 2>&1) && exit 0
  printf "%s\n" "$report"
  exit 1' "$build" || status=1

node_modules/.bin/eslint --max-warnings=0 page/script tests/page || status=1
exit $status

#!/usr/bin/env bash
# Installs what is missing, builds, and runs every suite (C++ core and CLI, browser, GUI, ESLint, and
# the fuzz targets' replay of their corpora and kept findings) through ctest, as many at once as the
# machine has cores. Arguments go to ctest (for example -R page. or -L gui).
# The long passes (clang-tidy, fuzzing minutes, the sanitizer build) are .ci/run's.
set -euo pipefail
root="$(cd "$(dirname "$0")" && pwd)"
"$root/scripts/setup.sh" test
"$root/scripts/build.sh" test
cd "$root"
ctest --preset default -j"$(nproc)" "$@"

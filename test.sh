#!/usr/bin/env bash
# Installs what is missing, builds, and runs every suite (C++ core and CLI, browser, GUI, ESLint, and
# the fuzz targets' replay of their corpora and kept findings) through ctest, twice as many at once as the
# machine has cores. Arguments go to ctest (for example -R page. or -L gui).
# The long passes (the journeys in Firefox and WebKit, the large pages, longer model-based runs, clang-tidy,
# fuzzing minutes, the sanitizer build) are .ci/run's.
set -euo pipefail
root="$(cd "$(dirname "$0")" && pwd)"
"$root/scripts/setup.sh" test
"$root/scripts/build.sh" test
cd "$root"
# Twice as many tests at once as the machine has cores: the browser tests spend most of their time waiting
# on their browsers (four at once on two cores keep the processors about 85% busy).
ctest --preset default -j"$(($(nproc) * 2))" "$@"

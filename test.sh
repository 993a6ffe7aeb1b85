#!/usr/bin/env bash
# Installs what is missing, builds, and runs every suite (C++ core and CLI, browser, GUI) through ctest,
# then the fuzz targets for a minute each. Arguments go to ctest and leave the fuzzing out.
set -euo pipefail
root="$(cd "$(dirname "$0")" && pwd)"
"$root/scripts/setup.sh"
"$root/scripts/build.sh"
cd "$root"
ctest --preset default -j2 "$@"
if (($# == 0)); then
  "$root/scripts/fuzz.sh"
fi

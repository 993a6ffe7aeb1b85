#!/usr/bin/env bash
# Installs what is missing, builds, and runs every suite (C++ core and CLI, browser, GUI) through ctest.
set -euo pipefail
root="$(cd "$(dirname "$0")" && pwd)"
"$root/scripts/setup.sh"
"$root/scripts/build.sh"
cd "$root"
ctest --preset default -j2 "$@"

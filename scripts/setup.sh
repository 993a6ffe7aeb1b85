#!/usr/bin/env bash
# Installs what one of the project's commands needs and is not there yet.
# Usage: scripts/setup.sh run|test|ci
#   run   what ./run.sh needs: the tool chain and the libraries of the two programs
#   test  run's packages, plus what ./test.sh needs: GoogleTest, Chromium and its headless shell (the
#         browser suite runs in the shell, the benchmarks in the browser), Firefox ESR and WebKitGTK's
#         WebDriver with its MiniBrowser (the journeys in the other engines), Xvfb, the fonts the print and
#         window tests draw with, poppler, LibreOffice Calc, the desktop-entry validator, clang-format, curl
#         (the sign-in tests write a cookie file with it),
#         npm packages
#   ci    test's packages, plus what .ci/run adds: clang for the fuzzers and sanitizers, clang-tidy
# Idempotent and quiet: when nothing is missing it prints nothing and changes nothing.
set -euo pipefail
cd "$(dirname "$0")/.."
need=${1:-test}

run_packages=(
  cmake ninja-build g++ pkg-config
  libcurl4-openssl-dev libgumbo-dev nlohmann-json3-dev libboost-program-options-dev
  libsqlite3-dev libssl-dev libsecret-1-dev
  qt6-base-dev libgl-dev
)
# The fonts are named so that every machine draws the page's print test and the window with the same
# faces: DejaVu for the page's sans-serif, Noto Color Emoji for its icons, Liberation for the window's
# Arial and Courier.
test_packages=(
  libgtest-dev
  chromium chromium-headless-shell xvfb xauth
  firefox-esr webkit2gtk-driver
  fonts-liberation fonts-noto-color-emoji fonts-dejavu-core
  poppler-utils libreoffice-calc-nogui
  desktop-file-utils clang-format curl
  nodejs npm
)
ci_packages=(clang libclang-rt-14-dev clang-tidy)

case $need in
  run) wanted=("${run_packages[@]}") ;;
  test) wanted=("${run_packages[@]}" "${test_packages[@]}") ;;
  ci) wanted=("${run_packages[@]}" "${test_packages[@]}" "${ci_packages[@]}") ;;
  *) echo "usage: scripts/setup.sh run|test|ci" >&2; exit 2 ;;
esac

missing=()
for pkg in "${wanted[@]}"; do
  # nodejs/npm may come from outside Debian's archive (the base image ships its own Node.js)
  if [[ $pkg == nodejs || $pkg == npm ]]; then
    command -v "${pkg/nodejs/node}" >/dev/null 2>&1 && continue
  fi
  dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'ok installed' || missing+=("$pkg")
done

if ((${#missing[@]})); then
  echo "Installing missing packages: ${missing[*]}"
  sudo_cmd=()
  [[ $(id -u) -ne 0 ]] && sudo_cmd=(sudo)
  export DEBIAN_FRONTEND=noninteractive
  log=$(mktemp)
  trap 'rm -f "$log"' EXIT
  # apt's own chatter goes to the log, which is shown only when something fails.
  if ! { "${sudo_cmd[@]}" apt-get update -qq && \
         "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"; } >"$log" 2>&1; then
    cat "$log"
    exit 1
  fi
fi

# Browser-test packages, exactly as the lock file pins them; never a browser download.
if [[ $need != run && -f package-lock.json ]]; then
  stamp=node_modules/.package-lock.json
  if [[ ! -d node_modules || package-lock.json -nt "$stamp" ]]; then
    PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1 npm ci --no-audit --no-fund --loglevel=error >/dev/null
  fi
fi

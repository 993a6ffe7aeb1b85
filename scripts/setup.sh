#!/usr/bin/env bash
# Installs whatever the build and the test suites need and is not there yet.
# Idempotent and quiet: when nothing is missing it prints nothing and changes nothing.
set -euo pipefail
cd "$(dirname "$0")/.."

debian_packages=(
  cmake ninja-build g++ pkg-config
  libcurl4-openssl-dev libgumbo-dev nlohmann-json3-dev libboost-program-options-dev
  libgtest-dev
  qt6-base-dev libgl-dev
  chromium xvfb xauth fonts-liberation fonts-noto-color-emoji
  poppler-utils libreoffice-calc-nogui
  clang libclang-rt-14-dev
  clang-tidy clang-format
  nodejs npm
)

missing=()
for pkg in "${debian_packages[@]}"; do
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
  "${sudo_cmd[@]}" apt-get update -qq >/dev/null
  "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

# Browser-test packages, exactly as the lock file pins them; never a browser download.
if [[ -f package-lock.json ]]; then
  stamp=node_modules/.package-lock.json
  if [[ ! -d node_modules || package-lock.json -nt "$stamp" ]]; then
    PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1 npm ci --no-audit --no-fund --loglevel=error >/dev/null
  fi
fi

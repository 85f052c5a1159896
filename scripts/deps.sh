#!/usr/bin/env bash
# Installs the Debian packages the game needs to build, run and test. As root it installs
# what is missing; otherwise it prints the one apt line to run and fails.
set -euo pipefail
PACKAGES=(build-essential cmake pkg-config libbox2d-dev libsdl2-dev libsdl2-image-dev
  libsdl2-mixer-dev libsdl2-ttf-dev fonts-dejavu-core libfontconfig-dev libsimpleini-dev
  libicu-dev nlohmann-json3-dev googletest libgtest-dev libbenchmark-dev)
missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
if [ "$(id -u)" -eq 0 ]; then
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}"
else
  echo "Missing packages. Run as root:" >&2
  echo "  apt-get install -y ${missing[*]}" >&2
  exit 1
fi

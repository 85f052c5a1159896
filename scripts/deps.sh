#!/usr/bin/env bash
# Installs the Debian packages the game needs to build, run and test. As root it installs
# what is missing; otherwise it prints the one apt line to run and fails.
#
# With --test it also sees to what the tests of the shipped game use (an X server with a
# window manager, xdotool, the desktop-file and AppStream checkers, dpkg-dev for the
# package): installed as root; otherwise named, and those tests skip without them.
set -euo pipefail
PACKAGES=(build-essential cmake pkg-config libbox2d-dev libsdl2-dev libsdl2-image-dev
  libsdl2-mixer-dev libsdl2-ttf-dev fonts-dejavu-core libfontconfig-dev libsimpleini-dev
  libicu-dev nlohmann-json3-dev googletest libgtest-dev libbenchmark-dev)
TEST_PACKAGES=(xvfb openbox xdotool desktop-file-utils appstream dpkg-dev)

missing_of() {
  local p
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || echo "$p"
  done
}

mapfile -t missing < <(missing_of "${PACKAGES[@]}")
optional=()
if [ "${1:-}" = "--test" ]; then
  mapfile -t optional < <(missing_of "${TEST_PACKAGES[@]}")
fi
[ ${#missing[@]} -eq 0 ] && [ ${#optional[@]} -eq 0 ] && exit 0
if [ "$(id -u)" -eq 0 ]; then
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}" "${optional[@]}"
  exit 0
fi
if [ ${#optional[@]} -gt 0 ]; then
  echo "The tests of the installed game and its window are skipped without:" >&2
  echo "  apt-get install -y ${optional[*]}" >&2
fi
if [ ${#missing[@]} -gt 0 ]; then
  echo "Missing packages. Run as root:" >&2
  echo "  apt-get install -y ${missing[*]}" >&2
  exit 1
fi

#!/usr/bin/env bash
# Installs the Debian packages that building, testing and the examples need,
# when any of them is missing. Runs apt-get as root. When another apt or
# dpkg holds the package lock (an unattended upgrade, say), waits for it for
# up to ten minutes instead of failing at once.
set -euo pipefail

packages=(
  cmake make ninja-build g++ pkg-config ccache
  libglfw3-dev libglbinding-dev libfreetype-dev libfontconfig-dev
  libfreeimage-dev libglm-dev libgl-dev libx11-dev
  fontconfig ttf-bitstream-vera fonts-dejavu-core
  xvfb xauth libgl1-mesa-dri
  libgtest-dev libgmock-dev libbenchmark-dev
  # localedef's sources, for tests under a locale of their own
  locales
)
if [ "$#" -gt 0 ]; then packages+=("$@"); fi

missing=()
for p in "${packages[@]}"; do
  dpkg -s "$p" >/dev/null 2>&1 || missing+=("$p")
done
if [ "${#missing[@]}" -eq 0 ]; then
  exit 0
fi

echo "Installing: ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
lock_wait=(-o DPkg::Lock::Timeout=600)
echo "(apt-get update; waits up to 10 minutes for another apt or dpkg to finish)"
$SUDO apt-get "${lock_wait[@]}" update -qq
$SUDO apt-get "${lock_wait[@]}" install -y -qq --no-install-recommends "${missing[@]}"
echo "Installed: ${missing[*]}"

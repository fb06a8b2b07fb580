#!/usr/bin/env bash
# Installs the Debian packages that building, testing and the examples need,
# when any of them is missing. Runs apt-get as root.
set -euo pipefail

packages=(
  cmake make g++ pkg-config
  libglfw3-dev libglbinding-dev libfreetype-dev libfontconfig-dev
  libfreeimage-dev libglm-dev libgl-dev libx11-dev
  fontconfig ttf-bitstream-vera fonts-dejavu-core
  xvfb xauth libgl1-mesa-dri
  libgtest-dev libgmock-dev libbenchmark-dev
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
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"

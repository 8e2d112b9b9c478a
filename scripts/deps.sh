#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, and the packages named as arguments;
# quick when they are all there.
set -euo pipefail
PKGS=(cmake ninja-build g++ pkg-config libgtest-dev libgmock-dev libbenchmark-dev
      qt6-base-dev qt6-serialport-dev libusb-1.0-0-dev libudev-dev
      zlib1g-dev libjpeg-dev libpng-dev openssl libssl-dev nlohmann-json3-dev
      xvfb xauth fonts-dejavu-core fonts-noto-cjk qt6-translations-l10n mold
      clang libclang-rt-14-dev   # clang and libFuzzer: scripts/fuzz
      umockdev libumockdev-dev)  # USB through the real libusb: tests/support/umockdev
PKGS+=("$@")  # further packages a caller needs (bench/deps.sh)
missing=()
for p in "${PKGS[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""; [ "$(id -u)" -ne 0 ] && SUDO=sudo
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

#!/usr/bin/env bash
# Installs what the build and the tests need, when it is missing (Debian).
# Besides the native tools and libraries: the 64-bit Arm cross build (Debian's
# cross compiler, the arm64 libraries through multiarch) and qemu-user, which
# runs its test programs on this machine.
set -euo pipefail

SUDO=
if [ "$(id -u)" -ne 0 ]; then SUDO=sudo; fi
export DEBIAN_FRONTEND=noninteractive

need=()
have_pkg() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q "install ok installed"; }
for pkg in cmake ninja-build g++ clang libgtest-dev libgmock-dev libbenchmark-dev libjsoncpp-dev \
           libpng-dev libtiff-dev libeigen3-dev \
           pkg-config iproute2 util-linux libclang-rt-14-dev \
           g++-aarch64-linux-gnu qemu-user \
           libjsoncpp-dev:arm64 libpng-dev:arm64 libgtest-dev:arm64; do
  have_pkg "$pkg" || need+=("$pkg")
done
if [ ${#need[@]} -eq 0 ]; then
  exit 0
fi
echo "installing: ${need[*]}"
# The arm64 libraries come through multiarch.
if ! dpkg --print-foreign-architectures | grep -qx arm64; then
  $SUDO dpkg --add-architecture arm64
fi
$SUDO apt-get update -qq || true
$SUDO apt-get install -y -qq "${need[@]}"

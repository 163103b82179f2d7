#!/usr/bin/env bash
# Installs what building and testing Pravex needs on Debian 12, and nothing twice.
# Runs as root, or through sudo when not root. Safe to run again and again.
# With the argument "fuzz" it installs instead what `make fuzz` needs: clang, its fuzzer and
# sanitizer runtimes, and llvm (the symbolizer); `make test` never asks for them.
set -euo pipefail

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi

packages=(
  cmake ninja-build make g++ python3
  g++-mingw-w64-i686-posix g++-mingw-w64-x86-64-posix
  mingw-w64-tools binutils-mingw-w64-i686 binutils-mingw-w64-x86-64
  wine wine32:i386 wine64 xvfb x11-utils xdotool
  locales fonts-wqy-microhei googletest imagemagick
  libcli11-dev nlohmann-json3-dev zip python3-jsonschema
)

if [ "${1:-}" = "fuzz" ]; then
  packages=(cmake ninja-build make python3 clang libclang-rt-14-dev llvm)
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "ok installed" || missing+=("$p")
done

if [ ${#missing[@]} -gt 0 ]; then
  if ! dpkg --print-foreign-architectures | grep -qx i386; then
    $SUDO dpkg --add-architecture i386
  fi
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -q
  $SUDO apt-get install -y -q --no-install-recommends "${missing[@]}" </dev/null
fi

if [ "${1:-}" = "fuzz" ]; then exit 0; fi

# ImageMagick's stand-in on some machines lives in /usr/local/bin; the tests call the real one by path.
if ! locale -a 2>/dev/null | grep -qi '^zh_CN.utf8$'; then
  $SUDO sed -i 's/^# *zh_CN.UTF-8 UTF-8/zh_CN.UTF-8 UTF-8/' /etc/locale.gen
  $SUDO locale-gen >/dev/null 2>&1 || $SUDO localedef -i zh_CN -f UTF-8 zh_CN.UTF-8
fi

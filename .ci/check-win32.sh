#!/usr/bin/env bash
# The serial layer's files that a Windows build compiles must build with the
# MinGW-w64 cross compiler (syntax only: nothing is linked).
set -euo pipefail
cd "$(dirname "$0")/.."
compiler=x86_64-w64-mingw32-g++-posix
if ! command -v "$compiler" >/dev/null; then
  echo "check-win32: $compiler is not installed (Debian package g++-mingw-w64-x86-64-posix)" >&2
  exit 1
fi
"$compiler" -std=c++20 -Wall -Wextra -fsyntax-only -I"$PWD" \
  app/serial/win32_port.cpp app/serial/serial_port.cpp app/serial/block_serial.cpp \
  app/serial/virtual_port.cpp app/serial/port_names.cpp \
  app/default_profile.cpp
echo "check-win32: the serial layer compiles for Windows"

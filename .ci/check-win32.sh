#!/usr/bin/env bash
# The core (serial layer, link, workers, presets, profile and every family's
# record, commands and operations) must build for Windows: compile each file
# with the MinGW-w64 cross compiler (syntax only: nothing is linked).
set -euo pipefail
cd "$(dirname "$0")/.."
compiler=x86_64-w64-mingw32-g++-posix
if ! command -v "$compiler" >/dev/null; then
  echo "check-win32: $compiler is not installed (Debian package g++-mingw-w64-x86-64-posix)" >&2
  exit 1
fi
# Header-only libraries from Debian, without the rest of the Linux headers.
extra="$(mktemp -d)"
trap 'rm -rf "$extra"' EXIT
ln -s /usr/include/SimpleIni.h "$extra/SimpleIni.h"
# RE2's headers are plain C++ (only its library is built per system); the
# syntax check needs nothing more of it.
ln -s /usr/include/re2 "$extra/re2"

shopt -s nullglob
files=(core/*/*.cpp devices/*/*.cpp)
# The termios back end and its port list are for POSIX systems only.
sources=()
for file in "${files[@]}"; do
  case "$file" in
    core/serial/posix_*) ;;
    *) sources+=("$file") ;;
  esac
done
"$compiler" -std=c++20 -Wall -Wextra -fsyntax-only -I"$PWD" -isystem "$extra" "${sources[@]}"
echo "check-win32: ${#sources[@]} core files compile for Windows"

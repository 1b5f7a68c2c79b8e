#!/usr/bin/env bash
# Installs, from Debian 12's own packages, whatever the build and the tests
# need and the machine does not have yet.
set -euo pipefail

packages=(
  cmake make g++ pkg-config
  ccache                            # builds reuse their work across folders and configurations
  qt6-base-dev libgl-dev            # the window (Qt 6 Widgets)
  qt6-translations-l10n             # Qt's standard buttons and dialogs in Russian
  qt6-svg-dev                       # wiring diagrams written as SVG (tolva-cli wiring)
  libgtest-dev libgmock-dev         # the tests
  libcli11-dev nlohmann-json3-dev   # tolva-cli: options and JSON output
  libsimpleini-dev                  # settings files (INI)
  libre2-dev                        # matching device answers and typed values in linear time
  lrzsz                             # XMODEM peer for the driver-upload tests
  xvfb xauth fonts-liberation       # running the window without a display; a Times-metric font
  g++-mingw-w64-x86-64-posix        # the Windows build (core, tolva-cli.exe, core tests)
  googletest                        # GoogleTest's sources, built for Windows by the Windows build
  wine64                            # running the Windows build's tests and tolva-cli.exe in CI
  clang libclang-rt-14-dev          # the fuzz targets (libFuzzer, sanitizer run-times)
)

missing=()
for package in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$package")
  fi
done
if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "Installing: ${missing[*]}"
sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
  sudo_cmd=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -q
"${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"

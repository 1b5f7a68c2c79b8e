#!/usr/bin/env bash
# Builds the Debian package from the test build, installs it with apt (which
# fetches what it depends on), and checks that the installed programs start and
# the desktop menu entry is there.
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir="${BUILD_DIR:-build}"
rm -f "$build_dir"/tolva-setup_*.deb
(cd "$build_dir" && cpack -G DEB > /dev/null)
deb="$(ls "$build_dir"/tolva-setup_*.deb)"
sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi
DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -q "./$deb" > /dev/null

test -x /usr/bin/tolva-setup
test -f /usr/share/applications/tolva-setup.desktop
test -f /usr/share/icons/hicolor/scalable/apps/tolva-setup.svg
grep -qx 'Exec=tolva-setup' /usr/share/applications/tolva-setup.desktop
/usr/bin/tolva-cli --help > /dev/null
/usr/bin/tolva-devsim --help > /dev/null
# The window keeps running until closed: still running after a few seconds is a start.
status=0
QT_QPA_PLATFORM=offscreen timeout 5 /usr/bin/tolva-setup > /dev/null 2>&1 || status=$?
if [ "$status" -ne 124 ]; then
  echo "tolva-setup ended with status $status instead of running" >&2
  exit 1
fi
echo "package $(basename "$deb") installs and starts"

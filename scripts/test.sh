#!/usr/bin/env bash
# Builds everything and runs every test (the window's tests run offscreen).
#   --quick: leaves out the tests at a device's real timing (label slow), for
#            the loop while working; the whole run, and CI, before a stop.
set -euo pipefail
cd "$(dirname "$0")/.."
ctest_args=()
case "${1:-}" in
  --quick) ctest_args=(-LE slow) ;;
  "") ;;
  *) echo "usage: scripts/test.sh [--quick]" >&2; exit 2 ;;
esac
bash scripts/install-deps.sh
build_dir="${BUILD_DIR:-build}"
cmake -S . -B "$build_dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$build_dir" -j"$(nproc)"
QT_QPA_PLATFORM=offscreen ctest --test-dir "$build_dir" --output-on-failure -j"$(nproc)" --timeout 600 \
  "${ctest_args[@]}"

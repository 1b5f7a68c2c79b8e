#!/usr/bin/env bash
# Runs every test program alone, one after another, and sums the time each
# test took as GoogleTest prints it ("[       OK ] Suite.Name (N ms)"): per
# program, the ten longest tests, and the total in seconds.
#   scripts/wall-clock-sum.sh [build-dir] [-- extra GoogleTest arguments]
# Writes the programs' output to <build-dir>/wall-clock/<program>.log.
set -uo pipefail
cd "$(dirname "$0")/.."
build_dir="build"
if [[ $# -gt 0 && "$1" != "--" ]]; then
  build_dir="$1"
  shift
fi
[[ "${1:-}" == "--" ]] && shift
logs="$build_dir/wall-clock"
mkdir -p "$logs"
journal="$(mktemp)"
trap 'rm -f "$journal"' EXIT

failed=0
for program in "$build_dir"/tests/test_*; do
  [[ -f "$program" && -x "$program" ]] || continue
  name="$(basename "$program")"
  # The writes keep a provisioning journal: the tests' records go to a file of their own.
  if ! QT_QPA_PLATFORM=offscreen TOLVA_JOURNAL="$journal" "$program" --gtest_color=no "$@" \
      >"$logs/$name.log" 2>&1; then
    echo "$name: FAILED (see $logs/$name.log)" >&2
    failed=1
  fi
done

# One line per test: program, milliseconds, name (passed or failed alike).
for log in "$logs"/test_*.log; do
  name="$(basename "$log" .log)"
  sed -nE 's/^\[ +(OK|FAILED) +\] ([^ ]+) \(([0-9]+) ms\)$/\3 \2/p' "$log" | sed "s/^/$name /"
done >"$logs/tests.txt"

echo "Per program (seconds):"
awk '{ s[$1] += $2 } END { for (p in s) printf "%8.1f  %s\n", s[p] / 1000, p }' "$logs/tests.txt" | sort -rn
echo "Longest tests (seconds):"
sort -k2,2nr "$logs/tests.txt" | head -10 | awk '{ printf "%8.1f  %s %s\n", $2 / 1000, $1, $3 }'
awk '{ t += $2; n++ } END { printf "Total: %.1f s over %d tests\n", t / 1000, n }' "$logs/tests.txt"
exit "$failed"

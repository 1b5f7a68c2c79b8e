#!/usr/bin/env bash
# Builds the fuzz targets with clang (AddressSanitizer, UndefinedBehaviorSanitizer)
# in build-fuzz and runs each for a fixed time on its seeds in fuzz/corpus/<target>/.
# A crash, a leak, undefined behaviour or a time-out fails the run; the input
# that caused it is kept in build-fuzz/findings/. Usage: fuzz/run.sh [seconds per target]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-20}"
build=build-fuzz

CC=clang CXX=clang++ cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTOLVA_FUZZ=ON \
  -DTOLVA_BUILD_GUI=OFF -DTOLVA_BUILD_TESTS=OFF -DTOLVA_BUILD_BENCH=OFF > /dev/null
cmake --build "$build" -j2 --target tolva_fuzz

mkdir -p "$build/findings"
failed=()
for seeds in fuzz/corpus/*/; do
  target="$(basename "$seeds")"
  # New inputs go to a scratch folder; the seeds in the tree stay as they are.
  scratch="$build/corpus/$target"
  mkdir -p "$scratch"
  echo "-- $target (${seconds} s)"
  if ! UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 ASAN_OPTIONS=detect_leaks=1 \
      "$build/fuzz/$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=4096 \
      -print_final_stats=1 -artifact_prefix="$build/findings/$target-" "$scratch" "$seeds" \
      > "$build/findings/$target.log" 2>&1; then
    tail -n 60 "$build/findings/$target.log"
    failed+=("$target")
  else
    grep -E '^stat::number_of_executed_units' "$build/findings/$target.log" || true
  fi
done
if [ ${#failed[@]} -ne 0 ]; then
  echo "fuzz: findings in ${failed[*]} (inputs in $build/findings/)" >&2
  exit 1
fi
echo "fuzz: ${seconds} s each, no findings"

#!/usr/bin/env bash
# The layers may include only downwards: each folder lists the folders whose
# headers it may include, and no Qt header appears outside the GUI folders.
set -euo pipefail
cd "$(dirname "$0")/.."

declare -A allowed=(
  [core/serial]="core/serial"
  [core/settings]="core/settings core/serial"
  [core/link]="core/link core/serial core/settings"
  [core/ops]="core/ops core/link core/serial core/settings core/journal"
  [core/journal]="core/journal core/serial"
  [core/bundle]="core/bundle core/journal core/serial"
  [core/reference]="core/reference core/settings"
  [gui]="gui core"
  # The group set-up window runs tolva-cli's run on many ports through its
  # Qt-free entry header.
  [app]="app gui devices core cli/group_run.h"
  # tolva-cli draws wiring diagrams through the reference windows' painting
  # layer; it includes only that layer's Qt-free entry header.
  [cli]="cli devices core gui/reference/diagram_file.h"
  [sim]="sim devices core"
  [fuzz]="fuzz devices core"
)

failures=0
check() {  # file, allowed prefixes
  local file="$1"; shift
  local include
  while IFS= read -r include; do
    local ok=0 prefix
    for prefix in "$@"; do
      [[ "$include" == "$prefix" || "$include" == "$prefix"/* ]] && ok=1
    done
    if [ "$ok" -eq 0 ]; then
      echo "check-layers: $file includes \"$include\"" >&2
      failures=$((failures + 1))
    fi
  done < <(grep -hoE '^#include "[^"]+"' "$file" | sed -E 's/#include "(.*)"/\1/')
}

for folder in "${!allowed[@]}"; do
  while IFS= read -r file; do
    # shellcheck disable=SC2086
    check "$file" ${allowed[$folder]}
  done < <(find "$folder" -name '*.h' -o -name '*.cpp' | grep -v '/ui/' || true)
done

# A family's core sees only the core and itself; its panel adds the GUI base.
for family_dir in devices/*/; do
  family="${family_dir%/}"
  while IFS= read -r file; do
    case "$file" in
      */ui/*) check "$file" "$family" core gui ;;
      *) check "$file" "$family" core ;;
    esac
  done < <(find "$family" -name '*.h' -o -name '*.cpp')
done

# Qt only in gui/, app/ and the panels' ui/ folders.
while IFS= read -r file; do
  echo "check-layers: $file includes a Qt header outside the GUI folders" >&2
  failures=$((failures + 1))
done < <(grep -rlE '^#include <Q' core devices cli sim --include='*.h' --include='*.cpp' | grep -v '/ui/' || true)

if [ "$failures" -ne 0 ]; then
  echo "check-layers: $failures include(s) against the layers" >&2
  exit 1
fi
echo "check-layers: every include goes downwards"

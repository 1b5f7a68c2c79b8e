#!/usr/bin/env bash
# Builds the program and starts it. Without hardware, a simulated device is
# served on a pseudo-terminal: choose "Сом-порт" → "Другой порт..." and type
# the path printed below, then the model shown in the "Устройство" menu.
#   bash scripts/run.sh            # a simulated G27 modem
#   bash scripts/run.sh s54        # another simulated model (tolva-devsim --list)
#   bash scripts/run.sh none       # no simulated device
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
build_dir="${BUILD_DIR:-build}"
cmake -S . -B "$build_dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$build_dir" -j"$(nproc)" --target tolva-setup tolva-devsim tolva-cli

model="${1:-g27}"
devsim_pid=""
app_pid=""
cleanup() {
  for pid in "$app_pid" "$devsim_pid"; do
    if [ -n "$pid" ]; then kill "$pid" 2>/dev/null || true; fi
  done
}
trap cleanup EXIT
if [ "$model" != "none" ]; then
  path_file="$(mktemp)"
  "$build_dir/sim/tolva-devsim" "$model" > "$path_file" &
  devsim_pid=$!
  for _ in $(seq 50); do [ -s "$path_file" ] && break; sleep 0.1; done
  echo "Simulated $model on: $(head -n1 "$path_file")"
  echo "In the window: Сом-порт → Другой порт... → type that path; choose the model"
  if [ -t 0 ]; then
    echo "in Устройство; press the read button, then press Enter here to switch the"
    echo "simulated device off and on (it announces its ready banner)."
  else
    echo "in Устройство; press the read button, then run 'kill -USR1 $devsim_pid' to switch"
    echo "the simulated device off and on (it announces its ready banner)."
  fi
fi
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display: starting the window under Xvfb (nothing will be visible)."
  xvfb-run -a "$build_dir/app/tolva-setup" &
else
  "$build_dir/app/tolva-setup" &
fi
app_pid=$!
if [ -n "$devsim_pid" ] && [ -t 0 ]; then
  # Enter restarts the simulated device, as a technician switches a modem off and on.
  while kill -0 "$app_pid" 2>/dev/null; do
    if read -r -t 1 _; then
      kill -USR1 "$devsim_pid" 2>/dev/null && echo "(simulated $model switched off and on)"
    fi
  done
fi
wait "$app_pid"

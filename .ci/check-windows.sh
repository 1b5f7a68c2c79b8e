#!/usr/bin/env bash
# The Windows build: the core, tolva-cli.exe and the core tests built with
# MinGW-w64 and run under Wine. tolva-cli.exe reads simulated devices through
# Wine COM ports that lead to the Linux pseudo-terminals of tolva-devsim; the
# port list and the default profile come from Wine's registry. Last, the
# portable ZIP is made.
#   WIN_BUILD_DIR (build-win): the Windows build; BUILD_DIR (build): the Linux
#   build whose tolva-devsim plays the devices (tolva-devsim is built if missing).
set -euo pipefail
cd "$(dirname "$0")/.."
root="$PWD"
win_build="${WIN_BUILD_DIR:-build-win}"
linux_build="${BUILD_DIR:-build}"

wine=""
for candidate in wine64 /usr/lib/wine/wine64; do
  if command -v "$candidate" >/dev/null; then wine="$(command -v "$candidate")"; break; fi
done
[ -n "$wine" ] || { echo "check-windows: wine64 is not installed (Debian package wine64)" >&2; exit 1; }
wineserver="$(dirname "$(readlink -f "$wine")")/wineserver"
[ -x "$wineserver" ] || wineserver="$(command -v wineserver)"

step() { echo "-- check-windows: $*"; }

step "building the Windows targets"
cmake -S . -B "$win_build" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchain-mingw-w64.cmake" \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTOLVA_BUILD_BENCH=OFF >/dev/null
cmake --build "$win_build" -j2 --target tolva-cli test_core test_reference test_platform
if [ ! -x "$linux_build/sim/tolva-devsim" ]; then
  cmake -S . -B "$linux_build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  cmake --build "$linux_build" -j2 --target tolva-devsim
fi
devsim="$linux_build/sim/tolva-devsim"
cli="$win_build/cli/tolva-cli.exe"

# A Wine of its own, thrown away at the end, with every simulated device.
WINEPREFIX="$(mktemp -d /tmp/tolva-wine.XXXXXX)"
export WINEPREFIX WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
# The MinGW runtime DLLs are found where Debian keeps them.
WINEPATH="$(dirname "$(x86_64-w64-mingw32-g++-posix -print-file-name=libstdc++-6.dll)");/usr/x86_64-w64-mingw32/lib"
export WINEPATH
work="$(mktemp -d /tmp/tolva-win-work.XXXXXX)"
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  "$wineserver" -k >/dev/null 2>&1 || true
  rm -rf "$WINEPREFIX" "$work"
}
trap cleanup EXIT

step "initialising Wine"
timeout 240 "$wine" wineboot --init >/dev/null 2>&1 || { echo "check-windows: wineboot did not finish" >&2; exit 1; }

# serve MODEL NAME [ARGS]: a simulated device on a pseudo-terminal; its path in $work/NAME.
serve() {
  local model="$1" name="$2"
  shift 2
  "$devsim" "$model" "$@" >"$work/$name" 2>"$work/$name.log" &
  pids+=("$!")
  echo "$!" >"$work/$name.pid"
  for _ in $(seq 100); do
    [ -s "$work/$name" ] && return 0
    sleep 0.1
  done
  echo "check-windows: tolva-devsim $model printed no pseudo-terminal" >&2
  exit 1
}
serve g27 g27
serve s54 s54
serve d246 d246
# A port whose device stays silent (its banner would come after ten minutes):
# the read time-out, the cancel and the port-in-use text are tried on it.
serve g27 silent --banner-delay 600000

# Wine makes COMn of each Ports value and enters it in the SERIALCOMM map when
# it starts; COM12 needs the \\.\ prefix to open.
reg() { "$wine" reg "$@" >/dev/null; }
reg add 'HKLM\Software\Wine\Ports' /v COM5 /d "$(cat "$work/g27")" /f
reg add 'HKLM\Software\Wine\Ports' /v COM6 /d "$(cat "$work/s54")" /f
reg add 'HKLM\Software\Wine\Ports' /v COM7 /d "$(cat "$work/d246")" /f
reg add 'HKLM\Software\Wine\Ports' /v COM12 /d "$(cat "$work/silent")" /f
# The default profile in the 32-bit view only, as a 32-bit installer leaves it.
profile='HKLM\Software\TolvaTech\System'
reg add "$profile" /ve /d custom /reg:32 /f
reg add "$profile" /v APN /d view32.apn /reg:32 /f
reg add "$profile" /v Server1 /d 10.0.0.1 /reg:32 /f
"$wineserver" -k >/dev/null 2>&1 || true
"$wineserver" -w >/dev/null 2>&1 || true
"$wineserver" -p 60 >/dev/null 2>&1  # one server for all the runs below

step "core tests"
for test in test_core test_reference; do
  "$wine" "$win_build/tests/$test.exe" --gtest_brief=1
done
step "serial back end, port list and profile key"
TOLVA_TEST_PORTS=COM5,COM6,COM7,COM12 TOLVA_TEST_SILENT_PORT=COM12 TOLVA_TEST_PROFILE_APN=view32.apn \
  "$wine" "$win_build/tests/test_platform.exe" --gtest_brief=1
# The 64-bit view comes first when the key is there.
reg add "$profile" /ve /d custom /reg:64 /f
reg add "$profile" /v APN /d view64.apn /reg:64 /f
reg add "$profile" /v Server1 /d 10.0.0.1 /reg:64 /f
TOLVA_TEST_PROFILE_APN=view64.apn "$wine" "$win_build/tests/test_platform.exe" --gtest_brief=1 \
  --gtest_filter='Win32Profile.*'

# switching_on NAME COMMAND...: runs the command while the device NAME is
# switched off and on every two seconds, as a technician does while the
# program waits for the ready banner; the command's exit code.
switching_on() {
  local pid
  pid="$(cat "$work/$1.pid")"
  shift
  "$@" &
  local command=$!
  for _ in $(seq 60); do
    kill -0 "$command" 2>/dev/null || break
    kill -USR1 "$pid"
    sleep 2
  done
  wait "$command"
}

step "tolva-cli.exe against the simulated devices"
switching_on g27 "$wine" "$cli" g27 read --port COM5 --model g27 >"$work/g27.json"
grep -q '"Apn"' "$work/g27.json" || { echo "check-windows: no APN in the G27 read:" >&2; cat "$work/g27.json" >&2; exit 1; }
"$wine" "$cli" s54 write --port COM6 --model s54 3:4800:8:1:N >/dev/null
"$wine" "$cli" s54 read --port COM6 --model s54 >"$work/s54.json"
grep -q 4800 "$work/s54.json" || { echo "check-windows: the switch port was not set:" >&2; cat "$work/s54.json" >&2; exit 1; }
# A file named in Cyrillic: the arguments and the file name stay UTF-8 (the
# program's manifest sets the process code page).
head -c 3000 /dev/urandom >"$work/драйвер.bin"
"$wine" "$cli" d246 upload --port COM7 --model d246 --name WINTEST "Z:$work/драйвер.bin"
"$wine" "$cli" d246 read --port COM7 --model d246 >"$work/d246.json"
grep -q 'WINTEST' "$work/d246.json" || { echo "check-windows: the uploaded driver is not listed:" >&2; cat "$work/d246.json" >&2; exit 1; }
# A port that is not there fails with its reason, the code kept.
if "$wine" "$cli" g27 read --port COM199 --model g27 >/dev/null 2>"$work/missing.txt"; then
  echo "check-windows: reading COM199 succeeded" >&2
  exit 1
fi
grep -q 'Cannot open COM199: there is no such port' "$work/missing.txt" || { cat "$work/missing.txt" >&2; exit 1; }

step "portable archive"
(cd "$win_build" && cpack -G ZIP >/dev/null)
archive="$(ls "$win_build"/tolva-setup-*-win64.zip)"
cmake -E tar tf "$archive" | grep -q 'libstdc++-6.dll' || { echo "check-windows: the archive lacks the runtime DLLs" >&2; exit 1; }
step "passed ($(basename "$archive"))"

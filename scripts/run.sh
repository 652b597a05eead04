#!/usr/bin/env bash
# Builds Pellio and starts it under Wine: on your display when DISPLAY is set,
# otherwise in Xvfb inside Wine's virtual desktop (see the README for a look).
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${PELLIO_BUILD_DIR:-$here/build}

"$here/scripts/install-deps.sh"
cmake -S "$here" -B "$build/win" -G Ninja -DCMAKE_BUILD_TYPE=Release \
      -DCMAKE_TOOLCHAIN_FILE="$here/cmake/mingw-w64-x86_64.cmake" >/dev/null
cmake --build "$build/win" -j "$(nproc)"

. "$here/scripts/wine-env.sh"
export WINEPREFIX=${PELLIO_RUN_PREFIX:-$build/run-prefix}
if [ -z "${DISPLAY:-}" ]; then
  pellio_start_xvfb
  echo "Pellio runs on the virtual display $DISPLAY."
  echo "Look at it with:  DISPLAY=$DISPLAY import -window root shot.png"
fi
pellio_wine_prefix "$WINEPREFIX"
# The program keeps its files beside the executable, so it runs from its own folder.
exec "$PELLIO_WINE64" "$build/win/bin/Pellio.exe"

#!/usr/bin/env bash
# Builds the native core with optimisation in its own folder and runs the
# benchmark of loading and saving the reminders file.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build/bench-native}
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" --target remfile_bench
"$build/tests/bench/remfile_bench"

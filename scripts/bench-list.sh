#!/usr/bin/env bash
# Benchmark of the reminder list under Wine: start-up and one rebuild of the
# list with the window visible, of Pellio.exe, of the Pellio.exe of an
# earlier commit and of the floor program (tests/bench-win/list_floor.cpp),
# by turns in one run, with 0, 100, 1,000 and 10,000 reminders. Other counts
# can be given as arguments (scripts/bench-list.sh 0 1000). "Earlier" is
# commit PELLIO_LIST_BEFORE (by default the last one before the rebuild was
# brought down to its floor), built here from git; PELLIO_LIST_BEFORE=none
# leaves it out.
. "$(dirname "$0")/bench-win.sh"
before_commit=${PELLIO_LIST_BEFORE:-fdc7cde}
before_dir=$build/bench/list-before
before_bin=-
if [ "$before_commit" != none ]; then
  # Its own tree and build, TinyXML's source taken from this build's.
  cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_TOOLCHAIN_FILE="$here/cmake/mingw-w64-x86_64.cmake" >/dev/null
  commit=$(git -C "$here" rev-parse "$before_commit")
  if [ "$(cat "$before_dir/commit" 2>/dev/null)" != "$commit" ]; then
    rm -rf "$before_dir"
    mkdir -p "$before_dir/src" "$before_dir/build/_deps"
    git -C "$here" archive "$commit" | tar -x -C "$before_dir/src"
    cp -r "$build/_deps/tinyxml" "$before_dir/build/_deps/"
    cmake -S "$before_dir/src" -B "$before_dir/build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
          -DCMAKE_TOOLCHAIN_FILE="$before_dir/src/cmake/mingw-w64-x86_64.cmake" >/dev/null
    cmake --build "$before_dir/build" --target Pellio
    echo "$commit" >"$before_dir/commit"
  fi
  before_bin=$(winpath "$before_dir/build/bin")
fi
mkdir -p "$build/bench/list-work"
pellio_run_win_bench bench_list "$(winpath "$build/bin")" "$before_bin" "$(winpath "$build/bench/list-work")" "$@"

#!/usr/bin/env bash
# Benchmark of alert sounds under Wine, before and after in one run: the
# caller's time in playMp3 and the memory while MP3s of 10 s, 10 minutes and
# 60 minutes play, and Pellio.exe with three ten-minute songs due at nine (the
# longest time its main window goes without answering, its memory). "Before"
# is the fmod.dll of commit PELLIO_SOUND_BEFORE (by default the last one that
# decoded a sound whole before playing it), built here from git.
. "$(dirname "$0")/bench-win.sh"
before_commit=${PELLIO_SOUND_BEFORE:-5e42e50}
before_dir=$build/bench/sound-before
mkdir -p "$before_dir/src" "$build/bench/sound-work" "$build/bench/sound-home"
git -C "$here" show "$before_commit:fmod/fmod.cpp" >"$before_dir/src/fmod.cpp"
git -C "$here" show "$before_commit:fmod/fmod.h" >"$before_dir/src/fmod.h"
x86_64-w64-mingw32-g++-posix -O3 -DNDEBUG -std=c++17 -shared -static -static-libgcc -static-libstdc++ \
  -o "$before_dir/fmod.dll" "$before_dir/src/fmod.cpp" -lmsacm32 -lwinmm
# Sounds play into nothing, at the pace Wine's sound output takes them.
home=$build/bench/sound-home
printf 'pcm.!default {\n  type file\n  slave.pcm "null"\n  file "/dev/null"\n  format "raw"\n}\n' >"$home/.asoundrc"
export HOME=$home
export PELLIO_BIN_DIR=$build/bin PELLIO_E2E_DIR=$build/bench/sound-work
pellio_run_win_bench bench_sound "$(winpath "$before_dir")" "$(winpath "$build/bench/sounds")" "$home"

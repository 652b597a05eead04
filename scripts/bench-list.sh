#!/usr/bin/env bash
# Benchmark of the reminder list under Wine: one rebuild with the window
# visible and the start-up time of Pellio.exe beside the smallest one-window
# program, with 0, 100, 1,000 and 10,000 reminders, all in one run. Other
# counts can be given as arguments (scripts/bench-list.sh 0 1000).
. "$(dirname "$0")/bench-win.sh"
mkdir -p "$build/bench/list-work"
pellio_run_win_bench bench_list "$(winpath "$build/bin")" "$(winpath "$build/bench/list-work")" "$@"

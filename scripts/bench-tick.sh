#!/usr/bin/env bash
# Benchmark of one scheduler tick (due test of every reminder and the today
# marks of the list) with 100, 1,000 and 10,000 reminders, and at 1,000 the
# desktop panel's step beside them, under Wine.
. "$(dirname "$0")/bench-win.sh"
pellio_run_win_bench bench_tick

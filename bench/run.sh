#!/usr/bin/env bash
# Builds the benchmarks in a release build and prints every figure of the
# table of docs/benchmarks.md, numbered as there:
#    1 the engine per spin
#    2 the window's full run (on the "Table", the "Stats" and the "Chart" tab)
#    3 the replay of a full run as a process, against an empty one
#    4 the window's opening, against a bare window
#    5 the replay's peak memory
#    6 rebuilding a run's statistics
#    7 the spin scanner per spin
#    8 the replay's peak memory, fed 2 GB through a pipe
#    9 undo at 9000 entries
#   10 opening a 9990-entry spin file in the window
#   11 switching to the "Stats" or the "Chart" tab at 9990 rows
#   12 to 15 the backtest against the yardstick, on one and on two jobs,
#      the simulation's speed, and their peak memory (bench_backtest.sh)
#   16 to 18 the "Analysis" tab: its 10,000 x 1,000 simulation against
#      quendrilo simulate, a pad click while it runs, and cancel
#   19 short simulated sessions: spins per second, and what a session
#      costs besides its spins (bench_backtest.sh)
#   20 the Windows build under wine against the Linux build
#      (bench_wine.sh, where scripts/windows.sh has built quendrilo.exe)
#   21 what the figures per entry add to a simulation's peak memory, with
#      the sessions and with the jobs (bench_backtest.sh)
#   22, 23 the summary's state of 10^6 simulated sessions, its size, and
#      the summary of 1000 states (bench_state.sh)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$root/build-bench"
"$root/scripts/setup.sh"
launcher=()
if command -v ccache >/dev/null; then
    launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUENDRILO_BENCH=ON \
      -DQUENDRILO_TESTS=OFF "${launcher[@]}" >/dev/null
cmake --build "$build" -j"$(nproc)" --target bench_engine bench_stats bench_window bench_replay \
      bench_files bench_analysis bench_sessions quendrilo

google() { "$@" --benchmark_repetitions=5 --benchmark_report_aggregates_only=true 2>/dev/null \
               | grep -E "median|Benchmark|skipped"; }

echo "== $(date -u +%Y-%m-%d), $(nproc) cores, $(uname -m)"
echo "== 1. engine"
google "$build/bench/bench_engine"
echo "== 2, 4, 9, 10, 11. window"
QT_QPA_PLATFORM=offscreen "$build/bench/bench_window"
echo "== 3, 5. replay"
"$build/bench/bench_replay" "$build/bin/quendrilo" 30
full="$(mktemp)"
awk 'BEGIN { srand(7); for (i = 0; i < 9991; i++) print 1 + int(rand() * 36) }' > "$full"
/usr/bin/time -v "$build/bin/quendrilo" --replay "$full" --carnet /dev/null 2>&1 \
    | grep -E "Maximum resident" | sed 's/^\s*/\/usr\/bin\/time -v: /'
rm -f "$full"
echo "== 6. statistics"
google "$build/bench/bench_stats"
echo "== 7. spin scanner"
google "$build/bench/bench_files"
echo "== 8. replay of 2 GB of spins through a pipe"
# The input goes through a pipe, so that nothing but the replay itself
# could hold it; the replay stops playing at its capacity and only checks
# the rest, in memory that must not grow with the input (target: under 64 MB).
# (yes ends by SIGPIPE once head has had enough: the status that counts is
# the replay's, shown by time.)
log="$(mktemp)"
(set +o pipefail
 yes "1 2 3 4 5 6 7 8 9 10" | head -c 2G \
     | /usr/bin/time -v "$build/bin/quendrilo" --replay - --carnet /dev/null 2>"$log")
grep -E "Maximum resident|Elapsed|Exit status" "$log" | sed 's/^\s*/\/usr\/bin\/time -v: /'
rm -f "$log"
echo "== 12 to 15, 19, 21. backtest and simulation"
"$root/bench/bench_backtest.sh" "$build/bin/quendrilo" "$build"
echo "== 16, 17, 18. the Analysis tab"
QT_QPA_PLATFORM=offscreen "$build/bench/bench_analysis"
echo "== 22, 23. the summary's state"
"$root/bench/bench_state.sh" "$build/bin/quendrilo"
echo "== 20. the Windows build under wine"
if [ -x "$root/build-windows/bin/quendrilo.exe" ]; then
    "$root/bench/bench_wine.sh" "$build/bin/quendrilo" "$root/build-windows/bin/quendrilo.exe"
else
    echo "build-windows/bin/quendrilo.exe is not built (scripts/windows.sh builds it): skipped"
fi

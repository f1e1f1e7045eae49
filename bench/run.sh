#!/usr/bin/env bash
# Builds the benchmarks in a release build and prints the eight figures:
# the engine per spin, the window's full run and its opening, the replay
# as a process, the replay's peak memory, rebuilding a run's statistics,
# and the window's undo at 9000 entries and opening of a 9990-entry file.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$root/build-bench"
"$root/scripts/setup.sh"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUENDRILO_BENCH=ON \
      -DQUENDRILO_TESTS=OFF >/dev/null
cmake --build "$build" -j"$(nproc)" --target bench_engine bench_stats bench_window bench_replay quendrilo

echo "== $(date -u +%Y-%m-%d), $(nproc) cores, $(uname -m)"
echo "== 1. engine"
"$build/bench/bench_engine" --benchmark_repetitions=5 --benchmark_report_aggregates_only=true \
    2>/dev/null | grep -E "median|Benchmark"
echo "== 2, 4, 7, 8. window"
QT_QPA_PLATFORM=offscreen "$build/bench/bench_window"
echo "== 3, 5. replay"
"$build/bench/bench_replay" "$build/bin/quendrilo" 30
full="$(mktemp)"
awk 'BEGIN { srand(7); for (i = 0; i < 9991; i++) print 1 + int(rand() * 36) }' > "$full"
/usr/bin/time -v "$build/bin/quendrilo" --replay "$full" --carnet /dev/null 2>&1 \
    | grep -E "Maximum resident" | sed 's/^\s*/\/usr\/bin\/time -v: /'
rm -f "$full"
echo "== 6. statistics"
"$build/bench/bench_stats" --benchmark_repetitions=5 --benchmark_report_aggregates_only=true \
    2>/dev/null | grep -E "median|Benchmark"

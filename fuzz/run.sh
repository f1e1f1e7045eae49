#!/usr/bin/env bash
# Builds the fuzz target with clang and runs it for a bounded time (first
# argument, in seconds; 60 by default). Fails on any crash, leak or
# sanitizer report.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
seconds="${1:-60}"
build="$root/build-fuzz"

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DCMAKE_CXX_COMPILER=clang++-14 -DQUENDRILO_FUZZ=ON -DQUENDRILO_WITH_UI=OFF \
      -DQUENDRILO_TESTS=OFF -DQUENDRILO_SANITIZE=ON >/dev/null
cmake --build "$build" --target fuzz_spinreader -j"$(nproc)"

work="$build/corpus"
mkdir -p "$work"
cp -n "$root"/fuzz/corpus/* "$work"/ 2>/dev/null || true
"$build/fuzz/fuzz_spinreader" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -print_final_stats=1 -artifact_prefix="$build/" "$work"

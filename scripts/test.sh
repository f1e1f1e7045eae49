#!/usr/bin/env bash
# Builds everything and runs the whole test suite: the formatting check,
# the normal build (the benchmarks included, built but not run) and its
# simulation in shards on a Slurm of this machine, the Debian package and
# its checks, the Windows build (its tests under wine, and its
# zip), the same tests under AddressSanitizer and
# UndefinedBehaviorSanitizer, and a bounded fuzzing run of the replay's
# input reader.
#
#   scripts/test.sh           the whole (what CI runs)
#   scripts/test.sh --quick   the normal build and its tests only
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
jobs="$(nproc)"
quick=false
case "${1:-}" in
    "") ;;
    --quick) quick=true ;;
    *)
        echo "usage: $0 [--quick]" >&2
        exit 2
        ;;
esac
"$root/scripts/setup.sh"

build_and_test() {
    echo "== build and test"
    cmake -S "$root" -B "$root/build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUENDRILO_BENCH=ON \
          >/dev/null
    cmake --build "$root/build" -j"$jobs"
    ctest --test-dir "$root/build" --output-on-failure -j"$jobs"
    echo "== a simulation in shards on Slurm (tests/cluster/slurm.sh)"
    # slurmd starts the jobs as root.
    if [ "$(id -u)" -eq 0 ]; then
        "$root/tests/cluster/slurm.sh" "$root/build"
    else
        sudo "$root/tests/cluster/slurm.sh" "$root/build"
    fi
}

if $quick; then
    build_and_test
    exit 0
fi

echo "== formatting (clang-format --dry-run --Werror)"
git -C "$root" ls-files -z '*.h' '*.cpp' |
    (cd "$root" && xargs -0 clang-format --dry-run --Werror)

build_and_test

"$root/scripts/check-package.sh"

"$root/scripts/windows.sh" "$root/build/bin/quendrilo"

echo "== sanitizer build (address, undefined) and test"
cmake -S "$root" -B "$root/build-asan" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
      -DQUENDRILO_SANITIZE=ON >/dev/null
cmake --build "$root/build-asan" -j"$jobs"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 \
UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
LSAN_OPTIONS=suppressions="$root/tests/lsan.supp" \
  ctest --test-dir "$root/build-asan" --output-on-failure -j"$jobs"

echo "== fuzzing the spin reader (${QUENDRILO_FUZZ_SECONDS:-60} s)"
"$root/fuzz/run.sh" "${QUENDRILO_FUZZ_SECONDS:-60}"

#!/usr/bin/env bash
# The backtest and the simulation at scale, as whole processes:
#  12. backtest --session 200 --jobs 1 over the recorded tables, with no rule
#      and with --bankroll 500 --table-max 500 --target 100, against the
#      yardstick loop on the same files and sessions (built here from its
#      source, never part of the program), on each core in turn; and with
#      --compare flat, against the same without it;
#  13. the same backtest with --jobs 2 against --jobs 1;
#  14. simulate --sessions 10000 --spins 1000, in spins per second;
#  15. peak memory of figure 1, and of a backtest fed 2 GB through a pipe;
#  19. simulate --sessions 1000000 --spins 100, in spins per second, and
#      what a session costs besides its spins, in a simulation and in a
#      backtest (bench_sessions: on one job, the same spins in sessions of
#      20 and of 5000, the difference over the difference in sessions);
#  21. peak memory of the figures per entry: simulations with --per-entry
#      of 1000, 2000 and 20,000 sessions of 1000 entries, and of sessions
#      of 9990 on 1 and on 128 jobs, each beside the same without it.
# Figure 21 needs no recorded table, and runs whatever is at ../shared.
# Each time is the median of RUNS runs (7 by default; 3 for figure 19), the
# two sides of a comparison taken in turn.
#
#   bench_backtest.sh QUENDRILO BUILD_DIR [RUNS]
set -euo pipefail
. "$(dirname "$0")/timing.sh"
program="$1"
build="$2"
runs="${3:-7}"
root="$(cd "$(dirname "$0")/.." && pwd)"

peak() { /usr/bin/time -f '%M' "$@" 2>&1 >/dev/null | tail -1; }
mb() { echo "$1 / 1024" | bc -l; }

# 21. What the figures per entry add to a simulation's peak memory: the
# same whatever the sessions and the jobs. Each peak is the median of 3
# (at 128 jobs the run's own memory, a fresh run per worker, varies with
# how many workers hold one at once).
entries="$(mktemp)"
median3() { # the median of three peaks of a command, in kB
    for _ in 1 2 3; do peak "$@"; done | sort -g | sed -n 2p
}
perEntryPeak() { # the peak with --per-entry and without, in MB, and what it adds
    local with without
    with=$(median3 "$program" simulate --seed 1 --follow nr,pm,eo --per-entry "$entries" "$@")
    without=$(median3 "$program" simulate --seed 1 --follow nr,pm,eo "$@")
    printf '%.1f MB, %.1f MB without: %.1f MB more' "$(mb "$with")" "$(mb "$without")" \
        "$(mb "$((with - without))")"
}
printf '21. peak resident size with --per-entry, sessions of 1000 entries, 2 jobs: 1000 sessions %s; 2000 %s; 20,000 %s\n' \
    "$(perEntryPeak --sessions 1000 --spins 1000 --jobs 2)" \
    "$(perEntryPeak --sessions 2000 --spins 1000 --jobs 2)" \
    "$(perEntryPeak --sessions 20000 --spins 1000 --jobs 2)"
printf '21. the same, 512 sessions of 9990 entries: 1 job %s; 128 jobs %s\n' \
    "$(perEntryPeak --sessions 512 --spins 9990 --jobs 1)" \
    "$(perEntryPeak --sessions 512 --spins 9990 --jobs 128)"
rm -f "$entries"

data="$root/../shared/data/wiesbaden"
yardstick="$root/../shared/bench/floor.cpp"
tables=("$data"/table*.txt)
if [ ! -r "${tables[0]}" ] || [ ! -r "$yardstick" ]; then
    echo "the recorded tables or the yardstick are not at $root/../shared: skipped"
    exit 0
fi
floor="$build/floor"
g++ -O2 -std=c++20 -o "$floor" "$yardstick"

spins=$("$program" backtest --session 200 "${tables[@]}" | sed -n 's/.*entries: \([0-9]*\),.*/\1/p')

# The cores of a virtual machine may not run at the same speed (on the one
# docs/benchmarks.md's figures come from, the yardstick takes 75 ns per
# spin on one and 94 on the other). So the backtest and the yardstick are
# compared on the same core, each core in turn, and one job's time is that
# of a job on each core, averaged.
cores=$(nproc)
[ "$cores" -gt 2 ] && cores=2
rules=(--bankroll 500 --table-max 500 --target 100)
declare -a single
for ((c = 0; c < cores; c++)); do
    one=()
    ruled=()
    flat=()
    yard=()
    for ((i = 0; i < runs; i++)); do
        yard+=("$(taskset -c "$c" "$floor" --files 200 "${tables[@]}" | awk '{ print $2 }')")
        one+=("$(seconds taskset -c "$c" "$program" backtest --session 200 --jobs 1 "${tables[@]}")")
        ruled+=("$(seconds taskset -c "$c" "$program" backtest --session 200 --jobs 1 "${rules[@]}" \
                   "${tables[@]}")")
        flat+=("$(seconds taskset -c "$c" "$program" backtest --session 200 --jobs 1 --compare flat \
                  "${tables[@]}")")
    done
    t1=$(printf '%s\n' "${one[@]}" | median)
    tr=$(printf '%s\n' "${ruled[@]}" | median)
    tf=$(printf '%s\n' "${flat[@]}" | median)
    yardNs=$(printf '%s\n' "${yard[@]}" | median)
    perSpin=$(echo "$t1 * 1000000000 / $spins" | bc -l)
    ratio=$(echo "$perSpin / $yardNs" | bc -l)
    single[$c]=$t1
    printf '12. core %d: backtest --session 200 --jobs 1, %d spins: %.3f s = %.1f ns per spin; yardstick %.1f ns per spin; ratio %.2f (target at most 3)\n' \
        "$c" "$spins" "$t1" "$perSpin" "$yardNs" "$ratio"
    # With the rules the sessions end early and the rest of their entries
    # is not played: the time per spin read, against the yardstick's per
    # spin played in full, is what a player's backtest costs.
    perSpin=$(echo "$tr * 1000000000 / $spins" | bc -l)
    printf '12. core %d: the same with %s: %.3f s = %.1f ns per spin read; ratio %.2f (target at most 3)\n' \
        "$c" "${rules[*]}" "$tr" "$perSpin" "$(echo "$perSpin / $yardNs" | bc -l)"
    # A flat player beside the method: what it adds to the same backtest.
    perSpin=$(echo "$tf * 1000000000 / $spins" | bc -l)
    printf '12. core %d: the same with --compare flat: %.3f s = %.1f ns per spin; ratio %.2f; %.2f times the backtest without it\n' \
        "$c" "$tf" "$perSpin" "$(echo "$perSpin / $yardNs" | bc -l)" "$(echo "$tf / $t1" | bc -l)"
done

two=()
for ((i = 0; i < runs; i++)); do
    two+=("$(seconds "$program" backtest --session 200 --jobs 2 "${tables[@]}")")
done
t2=$(printf '%s\n' "${two[@]}" | median)
t1=$(printf '%s\n' "${single[@]}" | awk '{ s += $1 } END { print s / NR }')
printf '13. --jobs 2: %.3f s; --jobs 1: %.3f s (the mean of its time on each core); speed-up %.2f (target at least 1.8 on 2 cores)\n' \
    "$t2" "$t1" "$(echo "$t1 / $t2" | bc -l)"

sim=()
for ((i = 0; i < runs; i++)); do
    sim+=("$(seconds "$program" simulate --sessions 10000 --spins 1000 --seed 1)")
done
ts=$(printf '%s\n' "${sim[@]}" | median)
printf '14. simulate --sessions 10000 --spins 1000: %.3f s, %.2f M spins per second (%d jobs)\n' \
    "$ts" "$(echo "10 / $ts" | bc -l)" "$(nproc)"

printf '15. peak resident size: figure 12 %.1f MB' \
    "$(echo "$(peak "$program" backtest --session 200 --jobs 1 "${tables[@]}") / 1024" | bc -l)"
log="$(mktemp)"
(set +o pipefail
 yes "1 2 3 4 5 6 7 8 9 10" | head -c 2G \
     | /usr/bin/time -f '%M %e' "$program" backtest --session 200 - >/dev/null 2>"$log")
read -r kb elapsed < <(tail -1 "$log")
printf '; 2 GB piped to backtest --session 200 -: %.1f MB (%.1f s)\n' \
    "$(echo "$kb / 1024" | bc -l)" "$elapsed"
rm -f "$log"

# 19. A simulation of short sessions, where what a session costs besides
# its spins counts.
few=$(( runs < 3 ? runs : 3 ))
big=()
for ((i = 0; i < few; i++)); do
    big+=("$(seconds "$program" simulate --sessions 1000000 --spins 100 --seed 1)")
done
tb=$(printf '%s\n' "${big[@]}" | median)
printf '19. simulate --sessions 1000000 --spins 100: %.3f s, %.2f M spins per second (%d jobs)\n' \
    "$tb" "$(echo "100 / $tb" | bc -l)" "$(nproc)"
# What a session costs besides its spins, in one process on core 0: the
# same spins in sessions of 20 and of 5000, the four runs in turn, each
# its best of 5 (bench_sessions). Whole processes timed apart differ by
# more than the few microseconds measured here.
printf '19. on core 0, %s\n' \
    "$(taskset -c 0 "$build/bench/bench_sessions" 5 "${tables[@]}" | tail -1)"

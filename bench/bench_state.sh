#!/usr/bin/env bash
# The summary's state at scale, as whole processes:
#  22. the size of the state (--state) of a simulation of 10^6 sessions of
#      1000 entries, every pair followed and no rule (the balances spread
#      the widest), and the run's speed on this machine's cores;
#  23. quendrilo summary of the 1000 states of the same run cut into 1000
#      shards (the median of RUNS), their sizes, and whether their summary
#      is the whole run's state's.
#
#   bench_state.sh QUENDRILO [RUNS]
set -euo pipefail
. "$(dirname "$0")/timing.sh"
program="$1"
runs="${2:-5}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

run=(simulate --seed 1 --sessions 1000000 --spins 1000 --follow nr,pm,eo)

took=$(seconds "$program" "${run[@]}" --jobs "$(nproc)" --state "$work/whole.state")
size=$(stat -c %s "$work/whole.state")
printf '22. the state of 10^6 sessions of 1000 entries: %d bytes (%.1f KB, %d bins); the run took %.1f s on %d jobs: %.2f M spins per second\n' \
    "$size" "$(echo "$size / 1000" | bc -l)" \
    "$(grep -Eo ' -?[0-9]+:[0-9]+' "$work/whole.state" | wc -l)" \
    "$took" "$(nproc)" "$(echo "10^9 / $took / 10^6" | bc -l)"

# The same run in 1000 shards, as many at once as there are cores.
mkdir "$work/shards"
seq 0 999 | xargs -P "$(nproc)" -I{} \
    "$program" "${run[@]}" --jobs 1 --shard {}/1000 --state "$work/shards/shard-{}.state" \
    >/dev/null
total=$(cat "$work/shards"/*.state | wc -c)
largest=$(stat -c %s "$work/shards"/*.state | sort -g | tail -1)
merged=$(for _ in $(seq "$runs"); do
    seconds "$program" summary "$work/shards"/shard-*.state
done | median)
same=no
if cmp -s <("$program" summary "$work/shards"/shard-*.state | tail -n +2) \
          <("$program" summary "$work/whole.state" | tail -n +2); then
    same=yes
fi
printf '23. summary of 1000 states (%.1f MB in all, the largest %d bytes): %.3f s (median of %d); the same summary as the whole run'"'"'s state: %s\n' \
    "$(echo "$total / 1000000" | bc -l)" "$largest" "$merged" "$runs" "$same"

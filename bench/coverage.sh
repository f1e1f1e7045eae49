#!/usr/bin/env bash
# How often the total's 95% interval holds a fair wheel's -2.70% on the
# fair wheel simulations draw (the coverage table of docs/benchmarks.md):
# RUNS simulations in each row (100 by default), seeds 7919 x 1 to RUNS,
# each `simulate --sessions 2000 --spins N --follow nr,pm,eo --jobs 1`,
# spread over the machine's cores; per row, the runs whose total line
# says "inside" (target: at least 90 of 100), and the mean and the spread
# of the total's z (near 0 and 1 for a check that holds what it says).
#
#   coverage.sh QUENDRILO [RUNS]
set -euo pipefail
program="$1"
runs="${2:-100}"
out="$(mktemp -d)"
trap 'rm -rf "$out"' EXIT

row() { # row NAME SPINS [RULES...]
    local name="$1" spins="$2"
    shift 2
    seq 1 "$runs" | xargs -P "$(nproc)" -I{} bash -c \
        '"$1" simulate --sessions 2000 --spins "$2" --seed $((7919 * {})) --follow nr,pm,eo \
             --jobs 1 "${@:4}" | grep "^total " | tail -1 > "$3/{}"' \
        bash "$program" "$spins" "$out" "$@"
    # The total's line: name, units staked, result, per unit, the interval
    # (three words), z, inside or outside.
    cat "$out"/* | awk -v name="$name" -v runs="$runs" '
        { inside += ($NF == "inside"); z = $(NF - 1); s += z; ss += z * z; n++ }
        END {
            m = s / n
            printf "coverage %s: %d of %d inside; z mean %.2f, spread %.2f\n",
                   name, inside, runs, m, sqrt(ss / n - m * m)
        }'
    rm -f "$out"/*
}

echo "== coverage of the total's 95% interval, $(date -u +%Y-%m-%d), $(nproc) cores"
row "2000 x 1000, no rule" 1000
row "2000 x 100, no rule" 100
row "2000 x 1000, --bankroll 500" 1000 --bankroll 500

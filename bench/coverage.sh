#!/usr/bin/env bash
# How often the total's 95% interval holds a fair wheel's -2.70% on the
# fair wheel simulations draw (the coverage table of docs/benchmarks.md):
# RUNS simulations in each row (100 by default), seeds 7919 x 1 to RUNS,
# each `simulate --sessions 2000 --spins N --follow nr,pm,eo --jobs 1`,
# spread over the machine's cores; per row, the runs whose total line
# says "inside" (target: at least 90 of 100), the mean and the spread of
# the total's z (near 0 and 1 for a check that holds what it says), and,
# from the same records, how often the interval of the delta method over
# sessions that the summary gave before would have held -2.70%.
#
#   coverage.sh QUENDRILO [RUNS]
set -euo pipefail
program="$1"
runs="${2:-100}"
out="$(mktemp -d)"
trap 'rm -rf "$out"' EXIT

# Whether the delta method's interval over the sessions of one run's
# records holds -1/37: R = sum x / sum s, its standard error
# sqrt(n / (n - 1) sum (x - R s)^2) / sum s, with x a session's
# total_final and s its total_staked, saturated sessions left out.
delta() {
    awk -F, '
        NR == 1 { for (i = 1; i <= NF; i++) at[$i] = i; next }
        $at["end_reason"] == "saturated" { next }
        {
            x = $at["total_final"]; s = $at["total_staked"]
            n++; X += x; S += s; XX += x * x; SS += s * s; XS += x * s
        }
        END {
            R = X / S
            res = XX - 2 * R * XS + R * R * SS
            if (res < 0) res = 0
            half = 1.959963984540054 * sqrt(n / (n - 1) * res) / S
            print (R - half <= -1 / 37 && -1 / 37 <= R + half) ? "inside" : "outside"
        }' "$1"
}

row() { # row NAME SPINS [RULES...]
    local name="$1" spins="$2"
    shift 2
    seq 1 "$runs" | xargs -P "$(nproc)" -I{} bash -c \
        '"$1" simulate --sessions 2000 --spins "$2" --seed $((7919 * {})) --follow nr,pm,eo \
             --jobs 1 --csv "$3/{}.csv" "${@:4}" | grep "^total " | tail -1 > "$3/{}"' \
        bash "$program" "$spins" "$out" "$@"
    local deltaInside=0
    for k in $(seq 1 "$runs"); do
        [ "$(delta "$out/$k.csv")" = inside ] && deltaInside=$((deltaInside + 1))
    done
    # The total's line: name, units staked, result, per unit, the interval
    # (three words), z, inside or outside.
    for k in $(seq 1 "$runs"); do cat "$out/$k"; done |
        awk -v name="$name" -v runs="$runs" -v delta="$deltaInside" '
        { inside += ($NF == "inside"); z = $(NF - 1); s += z; ss += z * z; n++ }
        END {
            m = s / n
            printf "coverage %s: %d of %d inside; z mean %.2f, spread %.2f; delta method %d of %d\n",
                   name, inside, runs, m, sqrt(ss / n - m * m), delta, runs
        }'
    rm -f "$out"/*
}

echo "== coverage of the total's 95% interval, $(date -u +%Y-%m-%d), $(nproc) cores"
row "2000 x 1000, no rule" 1000
row "2000 x 100, no rule" 100
row "2000 x 1000, --bankroll 500" 1000 --bankroll 500

#!/usr/bin/env bash
# The Windows build under wine against the Linux build, on the same
# machine, as whole processes: the Wiesbaden backtest (the five recorded
# tables, 4.06 M spins, in sessions of 1000, all pairs followed, a
# stop-loss at 200), and a small input (100 spins) where wine's start-up
# is most of the time. Each time is the median of RUNS runs (3 by
# default), the two sides taken in turn; the outputs are checked equal.
#
#   bench_wine.sh LINUX_PROGRAM WINDOWS_PROGRAM [RUNS]
#
# scripts/windows.sh builds WINDOWS_PROGRAM (build-windows/bin/quendrilo.exe).
set -euo pipefail
. "$(dirname "$0")/timing.sh"
linux="$(realpath "$1")"
exe="$(realpath "$2")"
runs="${3:-3}"
root="$(cd "$(dirname "$0")/.." && pwd)"
data="$root/../shared/data/wiesbaden"
tables=("$data"/table*.txt)
if [ ! -r "${tables[0]}" ]; then
    echo "the recorded tables are not at $data: skipped"
    exit 0
fi
wine="$(command -v wine64 || echo /usr/lib/wine/wine64)"
work="$(mktemp -d)"
wineserver="$(dirname "$(realpath "$wine")")/wineserver"
# The prefix's wine server goes first, or it writes into a removed folder.
trap '[ -x "$wineserver" ] && "$wineserver" -k 2>/dev/null; rm -rf "$work"' EXIT
unset DISPLAY WAYLAND_DISPLAY
export WINEDEBUG=-all WINEPREFIX="$work/prefix" WINEDLLOVERRIDES="mscoree,mshtml="
"$wine" wineboot --init >/dev/null 2>&1
head -c 400 "${tables[0]}" >"$work/small.txt"

# Each timed command's output, kept for the comparison.
timed_output="$work/last"

compare() { # name, then the arguments of the command
    local name="$1" native=() emulated=() i
    shift
    for ((i = 0; i < runs; i++)); do
        native+=("$(seconds "$linux" "$@")")
        cp "$work/last" "$work/linux.out"
        emulated+=("$(seconds "$wine" "$exe" "$@")")
        cmp -s "$work/last" "$work/linux.out" || {
            echo "$name: the outputs differ" >&2
            exit 1
        }
    done
    local n w
    n="$(printf '%s\n' "${native[@]}" | median)"
    w="$(printf '%s\n' "${emulated[@]}" | median)"
    printf '%-28s native %8.3f s   wine %8.3f s   wine/native %6.2f\n' "$name" "$n" "$w" \
        "$(echo "$w / $n" | bc -l)"
}

compare "Wiesbaden backtest" backtest --session 1000 --follow nr,pm,eo \
    --stop-loss nr=200,pm=200,eo=200 "${tables[@]}"
compare "backtest of 100 spins" backtest --session 1000 "$work/small.txt"

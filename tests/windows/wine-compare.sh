#!/usr/bin/env bash
# Runs the Windows build of the program (quendrilo.exe) under wine on a
# table of cases, and checks that each one gives, byte for byte, what the
# Linux build gives: standard output, standard error, exit status and the
# files left in its folder (their names, modes and contents). Wine's own
# messages are silenced; its prefix is made once, in a temporary folder.
#
#   tests/windows/wine-compare.sh LINUX_PROGRAM WINDOWS_PROGRAM
#
# Wine that cannot run a console program here (no wine64, a prefix that
# cannot be made) is an error that says so, never a silent pass. Every
# wait is bounded: a program that does not end within
# QUENDRILO_WINE_BOUND seconds (120 by default; wine's prefix, five times
# that) is killed and its case fails, however the script was started
# (with SIGINT ignored, as a background job may be, included).
set -euo pipefail
if [ $# -ne 2 ]; then
    echo "usage: $0 LINUX_PROGRAM WINDOWS_PROGRAM" >&2
    exit 2
fi
root="$(cd "$(dirname "$0")/../.." && pwd)"
linux="$(realpath "$1")"
exe="$(realpath "$2")"
wine="$(command -v wine64 || true)"
[ -n "$wine" ] || wine=/usr/lib/wine/wine64

loud() {
    echo "==================================================================" >&2
    echo "wine-compare: $*" >&2
    echo "==================================================================" >&2
    exit 1
}
[ -x "$wine" ] || loud "wine64 is not installed (scripts/setup.sh installs it): the Windows build is NOT tested"

work="$(mktemp -d)"
wineserver="$(dirname "$(realpath "$wine")")/wineserver"
bound="${QUENDRILO_WINE_BOUND:-120}"
# A command that must end within `bound` seconds: killed if it does not,
# with status 124 (137 if it would not end by SIGTERM).
bounded() { timeout -k 10 "$bound" "$@"; }
# The prefix's wine server goes first, or it writes into a removed folder.
trap '[ -x "$wineserver" ] && timeout 60 "$wineserver" -k 2>/dev/null; rm -rf "$work"' EXIT
# No display: wine runs console programs without one.
unset DISPLAY WAYLAND_DISPLAY
export WINEDEBUG=-all WINEPREFIX="$work/prefix" WINEDLLOVERRIDES="mscoree,mshtml="
if ! timeout -k 10 "$((bound * 5))" "$wine" wineboot --init >"$work/wineboot.log" 2>&1; then
    cat "$work/wineboot.log" >&2
    loud "wine cannot make its prefix here: the Windows build is NOT tested"
fi
if ! bounded "$wine" "$exe" --version >"$work/version" 2>&1 || ! cmp -s "$work/version" <("$linux" --version); then
    cat "$work/version" >&2
    loud "quendrilo.exe does not run under wine here: the Windows build is NOT tested"
fi

# The files every case finds in its folder.
fixtures="$work/fixtures"
mkdir "$fixtures"
recorded="$root/tests/data/wiesbaden-table1-first10000.txt"
head -n 60 "$recorded" >"$fixtures/spins.txt" # 60 lines, zeros among them
sed 's/$/\r/' "$fixtures/spins.txt" >"$fixtures/crlf.txt"
{ printf '\xef\xbb\xbf'; cat "$fixtures/spins.txt"; } >"$fixtures/bom.txt"
printf '12 0 7\n5 x7 9\n' >"$fixtures/bad.txt"
printf '3 4\x1a5 6\n' >"$fixtures/ctrlz.txt"
printf '12 0 7\n5 t\xc3\xa2ble 9\n' >"$fixtures/accented-token.txt"
printf '12 \xe2\x80\xaetxt.exe 9\n' >"$fixtures/bidi-token.txt"
printf '12 0\n1\x1b[2J 5\n' >"$fixtures/escape-token.txt"
cp "$recorded" "$fixtures/long.txt" # more entries than a run holds
cp "$fixtures/spins.txt" "$fixtures/tâble été.txt"
(cd "$fixtures" && "$linux" replay spins.txt --carnet old.csv &&
    "$linux" backtest --session 20 --csv records.csv spins.txt >/dev/null &&
    "$linux" simulate --sessions 50 --spins 100 --seed 7 --shard 0/3 --state part-0.state >/dev/null &&
    "$linux" simulate --sessions 50 --spins 100 --seed 7 --shard 2/3 --state part-2.state >/dev/null &&
    cp old.csv locked.csv && chmod 444 locked.csv && printf 'not ours\n' >other.csv)

# name | standard streams (none; standard input from file:NAME or pipe:NAME;
# standard output or error appended to out>>NAME or err>>NAME) | arguments,
# after the variables of the environment the program is given (NAME=VALUE)
cases='
zeros-to-stdout      | none           | replay spins.txt
crlf                 | none           | replay crlf.txt
bom                  | none           | replay bom.txt
bad-token            | none           | replay bad.txt
accented-token       | none           | replay accented-token.txt
hidden-token         | none           | replay bidi-token.txt
escape-token         | none           | replay escape-token.txt
ctrl-z-token-piped   | pipe:ctrlz.txt | replay -
capacity-stop        | none           | replay long.txt --carnet long.csv
crlf-piped           | pipe:crlf.txt  | replay - --carnet piped.csv
bom-redirected       | file:bom.txt   | replay -
new-carnet           | none           | replay spins.txt --carnet new.csv
replaced-carnet      | none           | replay crlf.txt --carnet old.csv
accented-names       | none           | replay "tâble été.txt" --carnet "carnet é.csv"
read-only-output     | none           | replay spins.txt --carnet locked.csv
read-only-forced     | none           | replay spins.txt --carnet locked.csv --force
not-our-file         | none           | replay spins.txt --carnet other.csv
output-is-input      | none           | replay spins.txt --carnet spins.txt
missing-input        | none           | replay missing.txt
accented-missing     | none           | replay "spïns.txt"
windows-path-missing | none           | replay "C:\Users\me\spïns.txt"
missing-folder       | none           | replay spins.txt --carnet nowhere/out.csv
folder-as-input      | none           | replay nowhere-but-here
backtest             | none           | backtest --session 20 --follow nr,pm,eo spins.txt crlf.txt
backtest-records     | none           | backtest --session 100 --csv records.csv --jobs 2 long.txt
backtest-stdin       | pipe:bom.txt   | backtest --session 10 --csv - -
simulate-seeded      | none           | simulate --sessions 200 --spins 300 --seed 42 --jobs 2
simulate-records     | none           | simulate --sessions 50 --spins 100 --seed 7 --csv sim.csv
simulate-shard       | none           | simulate --sessions 50 --spins 100 --seed 7 --shard 1/3 --csv sim.csv
simulate-shard-auto  | none           | SLURM_ARRAY_TASK_ID=2 simulate --sessions 50 --spins 100 --seed 7 --shard auto/3 --csv sim.csv
backtest-shard       | none           | backtest --session 20 --follow nr,pm,eo --shard 2/5 --csv records.csv spins.txt crlf.txt
summary              | none           | summary --follow nr,pm,eo records.csv
simulate-state       | none           | simulate --sessions 50 --spins 100 --seed 7 --shard 1/3 --state part-1.state
summary-states       | none           | summary part-0.state part-2.state
usage-error          | none           | backtest --session 0 spins.txt
stdout-is-input      | out>>spins.txt | backtest --session 10 --csv - spins.txt
stdout-is-input-too  | out>>spins.txt | replay spins.txt --carnet /dev/stdout
notebook-into-input  | out>>spins.txt | replay spins.txt
summary-into-input   | out>>records.csv | summary records.csv
stderr-is-input      | err>>spins.txt | backtest --session 10 --per-entry - spins.txt
per-entry-into-input | out>>spins.txt | backtest --session 10 --per-entry - spins.txt
stdout-twice         | none           | backtest --session 10 --csv - --per-entry - spins.txt
unknown-option       | none           | backtest --session 2 -x
quit-without-limit   | none           | simulate --sessions 5 --spins 10 --quit-on-alarm
help-to-full-device  | out>>/dev/full | --help
records-to-full      | out>>/dev/full | backtest --session 10 --csv - spins.txt
summary-aside-lost   | err>>/dev/full | backtest --session 10 --csv - spins.txt
absolute-path        | none           | backtest --session 20 "$fixtures/spins.txt"
help                 | none           | --help
'
mkdir "$fixtures/nowhere-but-here"

# Runs one program in `dir` on a case: run DIR STDIN ARGS -- PROGRAM...
run() {
    local dir="$1" stdin="$2" args="$3"
    shift 4
    local -a argv variables=()
    eval "argv=($args)"
    while [[ "${argv[0]:-}" =~ ^[A-Z_]+= ]]; do
        variables+=("${argv[0]}")
        argv=("${argv[@]:1}")
    done
    set -- bounded env "${variables[@]}" "$@"
    local status=0
    case "$stdin" in
        none) (cd "$dir" && "$@" "${argv[@]}" </dev/null) >"$dir.out" 2>"$dir.err" || status=$? ;;
        file:*) (cd "$dir" && "$@" "${argv[@]}" <"${stdin#file:}") >"$dir.out" 2>"$dir.err" || status=$? ;;
        pipe:*) (cd "$dir" && cat "${stdin#pipe:}" | "$@" "${argv[@]}") >"$dir.out" 2>"$dir.err" || status=$? ;;
        out\>\>*)
            : >"$dir.out"
            (cd "$dir" && "$@" "${argv[@]}" </dev/null >>"${stdin#out>>}") 2>"$dir.err" || status=$?
            ;;
        err\>\>*)
            : >"$dir.err"
            (cd "$dir" && "$@" "${argv[@]}" </dev/null 2>>"${stdin#err>>}") >"$dir.out" || status=$?
            ;;
    esac
    echo "$status" >"$dir.status"
}

# What a case left in its folder: each file's name and mode, then the bytes.
listing() {
    (cd "$1" && find . -mindepth 1 -printf '%P %y %m\n' | LC_ALL=C sort &&
        find . -type f -print0 | LC_ALL=C sort -z | xargs -0 sha256sum)
}

failed=0
compare() {
    local name="$1"
    local l="$work/linux/$name" w="$work/wine/$name" what
    for what in "$l" "$w"; do
        case "$(cat "$what.status")" in
            124 | 137)
                echo "FAIL $name: ${what#"$work/"} did not end within $bound s" >&2
                failed=1
                return
                ;;
        esac
    done
    for what in out err status; do
        if ! cmp -s "$l.$what" "$w.$what"; then
            echo "FAIL $name: standard ${what/out/output} differs (Linux, then wine):" >&2
            diff <(od -c "$l.$what" | head -20) <(od -c "$w.$what" | head -20) >&2 || true
            failed=1
            return
        fi
    done
    if ! diff <(listing "$l") <(listing "$w") >"$work/listing.diff"; then
        echo "FAIL $name: the files left differ (Linux <, wine >):" >&2
        cat "$work/listing.diff" >&2
        failed=1
        return
    fi
    echo "ok   $name"
}

mkdir "$work/linux" "$work/wine"
count=0
while IFS='|' read -r name stdin args; do
    name="$(echo "$name" | xargs)"
    [ -n "$name" ] || continue
    stdin="$(echo "$stdin" | xargs)"
    args="$(sed -E 's/^ +| +$//g' <<<"$args")"
    cp -a "$fixtures" "$work/linux/$name"
    cp -a "$fixtures" "$work/wine/$name"
    run "$work/linux/$name" "$stdin" "$args" -- "$linux"
    run "$work/wine/$name" "$stdin" "$args" -- "$wine" "$exe"
    compare "$name"
    count=$((count + 1))
done <<<"$cases"

# Ctrl+C while the records and the figures per entry are being written:
# the temporary file beside each goes, and the records file keeps its old
# content. The records come from standard input, a pipe held open and
# empty, so that the program waits with both temporary files made. Wine turns SIGINT into the console's
# Ctrl+C event. (The exit statuses differ: a signal's on Linux, wine's own.)
# The program is started with SIGINT's default action, which it would not
# have from a script started with SIGINT ignored, and each wait is bounded:
# a program that does not end is killed, and the case fails.
interrupted() {
    local dir="$1"
    shift
    rm -f "$dir/in.fifo"
    mkfifo "$dir/in.fifo"
    exec {hold}<>"$dir/in.fifo"
    (cd "$dir" && exec env --default-signal=INT "$@" backtest --session 10 --csv records.csv \
        --per-entry entries.csv - <in.fifo) >"$dir.out" 2>"$dir.err" &
    local pid=$!
    local waited=0
    local -a made=()
    until [ "${#made[@]}" -ge 2 ]; do
        sleep 0.2
        waited=$((waited + 1))
        mapfile -t made < <(compgen -G "$dir/.quendrilo-*" || true)
        if [ "$waited" -gt $((bound * 5)) ]; then
            echo "FAIL interrupted: no two temporary files appeared within $bound s" >&2
            failed=1
            break
        fi
    done
    kill -INT "$pid" 2>/dev/null || true
    waited=0
    while kill -0 "$pid" 2>/dev/null && [ "$waited" -lt $((bound * 5)) ]; do
        sleep 0.2
        waited=$((waited + 1))
    done
    if kill -0 "$pid" 2>/dev/null; then
        echo "FAIL interrupted: ${dir#"$work/"} did not end within $bound s of SIGINT" >&2
        kill -KILL "$pid" 2>/dev/null || true
        failed=1
    fi
    wait "$pid" || true
    exec {hold}>&-
    rm -f "$dir/in.fifo"
}
cp -a "$fixtures" "$work/linux/interrupted"
cp -a "$fixtures" "$work/wine/interrupted"
interrupted "$work/linux/interrupted" "$linux"
interrupted "$work/wine/interrupted" "$wine" "$exe"
if diff <(listing "$fixtures") <(listing "$work/wine/interrupted") >"$work/listing.diff" &&
    diff <(listing "$fixtures") <(listing "$work/linux/interrupted") >>"$work/listing.diff"; then
    echo "ok   interrupted"
else
    echo "FAIL interrupted: the folder is not as it was (fixtures <, after >):" >&2
    cat "$work/listing.diff" >&2
    failed=1
fi
count=$((count + 1))

# On Windows alone, names that differ only by their case, or by the dots
# and spaces they end with, which the system drops, name one file: two
# outputs so named are refused as one, before anything is written.
mkdir "$work/one-name"
if (cd "$work/one-name" && bounded "$wine" "$exe" simulate --sessions 2 --spins 3 --seed 1 \
    --csv Sims.csv --per-entry 'sims.CSV. ' </dev/null) >"$work/one-name.out" 2>"$work/one-name.err"; then
    status=0
else
    status=$?
fi
if [ "$status" -eq 2 ] && [ ! -s "$work/one-name.out" ] &&
    cmp -s "$work/one-name.err" <(echo "quendrilo: 'sims.CSV. ' is the same file as 'Sims.csv'") &&
    [ -z "$(ls -A "$work/one-name")" ]; then
    echo "ok   one-name"
else
    echo "FAIL one-name: two names of one file are not refused (status $status):" >&2
    cat "$work/one-name.err" >&2
    ls -A "$work/one-name" >&2
    failed=1
fi
count=$((count + 1))

# With no arguments, where Linux starts the window, quendrilo.exe says how
# to use it, in CRLF lines, and ends (its standard input at its end: no
# Enter to wait for).
if bounded "$wine" "$exe" </dev/null >"$work/intro" 2>&1 && head -n 1 "$work/intro" | tr -d '\r' | cmp -s - "$work/version" &&
    grep -q '^  quendrilo --help'$'\r''$' "$work/intro" && ! grep -q $'[^\r]$' "$work/intro" &&
    ! grep -q $'\r\r' "$work/intro"; then
    echo "ok   no-arguments"
else
    echo "FAIL no-arguments: not the introduction, in CRLF lines:" >&2
    od -c "$work/intro" | head -20 >&2 || true
    failed=1
fi
count=$((count + 1))

if [ "$failed" -ne 0 ]; then
    echo "wine-compare: quendrilo.exe under wine differs from the Linux build" >&2
    exit 1
fi
echo "wine-compare: $count cases, quendrilo.exe under wine as the Linux build, byte for byte"

#!/usr/bin/env bash
# A simulation cut into shards on a real scheduler: Slurm, on this machine
# alone. Starts munged, slurmctld and slurmd by hand in a temporary folder
# (their own munge key and socket, their own slurm.conf, state, spool and
# logs, on loopback, on ports found free; no systemd), submits a job array
# of shards (`--shard auto/N`, each writing its records and its summary's
# state) and a merge job that waits for it (`--dependency=afterany`), and
# checks what the merge finds against one run on this machine. One shard
# is made to fail (a folder is where its records go): the merge names it in
# --array's syntax, with status 3; that task submitted again, the merge is
# whole. The daemons and every process they started are stopped at the
# end, whatever happens, every wait is bounded, and the temporary folder
# is removed.
#
#   tests/cluster/slurm.sh BUILD_DIR    the build whose bin/quendrilo runs
#
# As root (scripts/test.sh runs it so, as CI does): slurmd starts the
# jobs. Debian's slurm-wlm and munge are installed when missing.
set -euo pipefail
if [ $# -ne 1 ]; then
    echo "usage: $0 BUILD_DIR" >&2
    exit 2
fi
root="$(cd "$(dirname "$0")/../.." && pwd)"
program="$(realpath "$1")/bin/quendrilo"
[ -x "$program" ] || { echo "slurm: no program $program" >&2; exit 2; }
if [ "$(id -u)" -ne 0 ]; then
    echo "slurm: runs as root (slurmd starts the jobs): sudo $0 $1" >&2
    exit 2
fi
for package in slurm-wlm munge; do
    if [[ "$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null)" != *"ok installed" ]]; then
        "$root/scripts/setup.sh" slurm-wlm munge
        break
    fi
done

# The run cut into shards: SHARDS tasks of a job array, each playing its
# part of SESSIONS sessions.
readonly SHARDS=8
readonly SESSIONS=2000
run_options=(--seed 7 --sessions "$SESSIONS" --spins 200 --follow nr,pm,eo --bankroll 500)
summary_options=(--follow nr,pm,eo)

# The bounds, in seconds: the daemons' start, the jobs, each client
# command, and a daemon's end before it is killed.
readonly START_BOUND=45 JOBS_BOUND=120 COMMAND_BOUND=20 STOP_BOUND=10

say() { echo "slurm: $*"; }
fail() {
    echo "slurm: FAIL: $*" >&2
    exit 1
}
client() { timeout "$COMMAND_BOUND" "$@" </dev/null; }

# Waits until `condition` (a command) holds, at most BOUND seconds.
wait_for() { # wait_for BOUND WHAT COMMAND...
    local bound="$1" what="$2"
    shift 2
    local deadline=$(($(date +%s) + bound))
    until "$@"; do
        [ "$(date +%s)" -lt "$deadline" ] || fail "$what: not within $bound s"
        sleep 0.2
    done
}

# The daemons started here, by their process ids (munged, slurmctld,
# slurmd); the processes that carry the mark (with `jobs`, only those of
# the jobs: not the daemons nor slurmctld's own helper).
daemons=()
marked() {
    local environ pid
    for environ in $(grep -lzxF "$mark" /proc/[0-9]*/environ 2>/dev/null); do
        pid="${environ#/proc/}"
        pid="${pid%/environ}"
        if [ "${1:-}" = jobs ]; then
            [[ " ${daemons[*]} " != *" $pid "* ]] || continue
            [ "$(ps -o ppid= -p "$pid" | tr -d ' ')" != "${daemons[1]:-}" ] || continue
        fi
        echo "$pid"
    done
}
stop() {
    local status=$?
    set +e
    trap - EXIT INT TERM HUP
    # The jobs first, so that slurmd sees their steps end.
    if [ ${#daemons[@]} -gt 0 ] && [ -S "$work/munge/munge.socket" ]; then
        client scancel --quiet --user=root >/dev/null 2>&1
        for _ in $(seq $((STOP_BOUND * 5))); do
            [ -n "$(marked jobs)" ] || break
            sleep 0.2
        done
    fi
    # The daemons, slurmd first, each given STOP_BOUND seconds to end.
    local pid i
    for ((i = ${#daemons[@]} - 1; i >= 0; i--)); do
        pid="${daemons[$i]}"
        kill -TERM "$pid" 2>/dev/null || continue
        for _ in $(seq $((STOP_BOUND * 5))); do
            kill -0 "$pid" 2>/dev/null || break
            sleep 0.2
        done
        kill -KILL "$pid" 2>/dev/null
    done
    # Whatever is left (a job step, a job's own processes).
    for pid in $(marked); do
        kill -KILL "$pid" 2>/dev/null
    done
    if [ "$status" -ne 0 ]; then
        local log
        for log in "$work"/log/*; do
            [ -s "$log" ] || continue
            echo "---- ${log#"$work"/} (last lines)" >&2
            tail -n 15 "$log" >&2
        done
    fi
    rm -rf "$work"
    exit "$status"
}
started=$(date +%s)
work="$(mktemp -d)"
# What the daemons and the jobs carry in their environment (sbatch hands
# its own on to the jobs), so that the end finds whatever they left.
mark="QUENDRILO_SLURM_TEST=$work"
trap stop EXIT
trap 'exit 130' INT
trap 'exit 143' TERM
trap 'exit 129' HUP

chmod 711 "$work" # munged wants its socket's folders searchable by all
mkdir -p "$work"/{key,munge,state,spool,log,jobs}
chmod 700 "$work/key"
export SLURM_CONF="$work/slurm.conf"
export PATH="$(dirname "$program"):$PATH"
# The jobs' own variables, should this run inside a job of another Slurm.
unset SLURM_ARRAY_TASK_ID SLURM_JOB_ID SLURM_CONF_SERVER JOB_COMPLETION_INDEX \
      AWS_BATCH_JOB_ARRAY_INDEX PARALLEL_SEQ

# Two TCP ports of loopback that nothing listens on.
port_free() { ! (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null; }
ports=()
while [ ${#ports[@]} -lt 2 ]; do
    port=$((20000 + RANDOM % 40000))
    if port_free "$port" && [[ " ${ports[*]} " != *" $port "* ]]; then
        ports+=("$port")
    fi
done

host="$(hostname -s)"
cat >"$SLURM_CONF" <<EOF
ClusterName=quendrilo
SlurmctldHost=$host(127.0.0.1)
SlurmctldPort=${ports[0]}
SlurmdPort=${ports[1]}
SlurmUser=root
SlurmdUser=root
AuthType=auth/munge
AuthInfo=socket=$work/munge/munge.socket
CredType=cred/munge
StateSaveLocation=$work/state
SlurmdSpoolDir=$work/spool
SlurmctldPidFile=$work/slurmctld.pid
SlurmdPidFile=$work/slurmd.pid
SlurmctldLogFile=$work/log/slurmctld.log
SlurmdLogFile=$work/log/slurmd.log
ProctrackType=proctrack/linuxproc
TaskPlugin=task/none
SelectType=select/cons_tres
SelectTypeParameters=CR_CPU
SchedulerType=sched/builtin
SchedulerParameters=batch_sched_delay=0
SlurmdParameters=config_overrides
ReturnToService=2
MpiDefault=none
JobCompType=jobcomp/none
JobAcctGatherType=jobacct_gather/none
AccountingStorageType=accounting_storage/none
NodeName=quendrilo NodeAddr=127.0.0.1 NodeHostname=$host CPUs=2 State=UNKNOWN
PartitionName=quendrilo Nodes=quendrilo Default=YES MaxTime=10 State=UP
EOF

dd if=/dev/urandom of="$work/key/munge.key" bs=1024 count=1 status=none
chmod 600 "$work/key/munge.key"
env "$mark" munged --foreground --key-file="$work/key/munge.key" --socket="$work/munge/munge.socket" \
       --pid-file="$work/munge/munged.pid" --seed-file="$work/key/munged.seed" \
       --num-threads=2 </dev/null >"$work/log/munged.log" 2>&1 &
daemons+=($!)
wait_for "$START_BOUND" "munged did not start" test -S "$work/munge/munge.socket"
env "$mark" slurmctld -D -f "$SLURM_CONF" </dev/null >"$work/log/slurmctld.out" 2>&1 &
daemons+=($!)
env "$mark" slurmd -D -f "$SLURM_CONF" -N quendrilo </dev/null >"$work/log/slurmd.out" 2>&1 &
daemons+=($!)
node_idle() { [ "$(client sinfo -h -n quendrilo -o %T 2>/dev/null)" = idle ]; }
wait_for "$START_BOUND" "the node did not come up" node_idle
say "munged, slurmctld and slurmd up on 127.0.0.1:${ports[0]},${ports[1]} in $(($(date +%s) - started)) s"

# The job array and the merge job, as docs/command-line.md shows them; the
# merge puts the records one after the other too, and sums them up.
jobs="$work/jobs"
cat >"$jobs/shards.sh" <<EOF
#!/bin/sh
#SBATCH --array=0-$((SHARDS - 1)) --cpus-per-task=1 --output=shard-%a.log
exec quendrilo simulate ${run_options[*]} --shard auto/$SHARDS \\
    --jobs "\$SLURM_CPUS_PER_TASK" --csv "shard-\$SLURM_ARRAY_TASK_ID.csv" \\
    --state "shard-\$SLURM_ARRAY_TASK_ID.state" > /dev/null
EOF
cat >"$jobs/merge.sh" <<EOF
#!/bin/sh
#SBATCH --output=merge.log
quendrilo summary shard-*.state > summary.txt 2> missing.txt
echo \$? > merge.status
head -n 1 shard-0.csv > all.csv
for i in \$(seq 0 $((SHARDS - 1))); do tail -n +2 "shard-\$i.csv" 2>/dev/null; done >> all.csv
quendrilo summary ${summary_options[*]} shard-*.csv > records.txt
EOF

# The same run on this machine.
(cd "$work" && quendrilo simulate "${run_options[@]}" --csv one.csv </dev/null >one.txt)

# Submits the job array (with `--array=LIST`, those tasks alone) and the
# merge job after it, and waits until both ended: submit ROUND [--array=LIST].
array=""
merge=""
jobs_done() { [ -z "$(client squeue -h -j "$array,$merge" 2>/dev/null)" ] && [ -e "$jobs/merge.log" ]; }
submit() {
    local round="$1"
    shift
    rm -f "$jobs/merge.log"
    array="$(cd "$jobs" && client env "$mark" sbatch --parsable "$@" shards.sh)"
    merge="$(cd "$jobs" && client env "$mark" sbatch --parsable --dependency="afterany:$array" merge.sh)"
    say "$round: submitted the job array $array (${*:-$SHARDS shards}) and the merge job $merge"
    wait_for "$JOBS_BOUND" "the jobs did not end" jobs_done
    say "$round: the jobs ended in $(($(date +%s) - started)) s from the start"
}
# How many tasks of the array ended each way (Slurm keeps ended jobs for a
# while): tasks_ended STATE EXIT_CODE.
tasks_ended() {
    client scontrol -o show job "$array" | grep -c "JobState=$1 .*ExitCode=$2" || true
}

# The summary without the percentiles read from bins: the final balances'
# median, 5th and 95th percentiles, the bankroll needed, and the line that
# says they are read from bins.
bins_aside() {
    awk '/^Final balance/ { table = 1 } /^Units staked/ { table = 0 }
         table && NF == 9 { $3 = $4 = $5 = "~" }
         /^Bankroll needed/ { gsub(/[0-9]+/, "~") }
         /^Percentiles read from a state.s bins/ { next }
         { print }' "$1" | tail -n +2
}

# The first round: shard 3 cannot write its records (a folder is where they
# go), so it fails and writes nothing.
mkdir "$jobs/shard-3.csv"
submit "first round"
cd "$jobs"
if [ "$(tasks_ended COMPLETED 0:0)" -ne $((SHARDS - 1)) ] || [ "$(tasks_ended FAILED 1:0)" -ne 1 ]; then
    fail "not every shard but shard 3 ended well:"$'\n'"$(client scontrol -o show job "$array")"
fi
[ "$(cat merge.status)" = 3 ] || fail "the merge without shard 3 ended with status $(cat merge.status), not 3"
grep -qx "quendrilo: shards missing (the summary is of the 7 given of $SHARDS): --array=3" missing.txt ||
    fail "the merge without shard 3 did not name it: $(cat missing.txt)"
grep -q "^Sessions: $((SESSIONS - SESSIONS / SHARDS)), " summary.txt ||
    fail "the merge without shard 3 is not the summary of the others: $(sed -n 2p summary.txt)"
say "ok: the merge without shard 3 names it (--array=3) with status 3, and sums up the 7 others"

# The second round: the tasks named submitted again, as the document shows.
rmdir shard-3.csv
cd /
submit "second round" --array="$(sed -n 's/.*--array=//p' "$jobs/missing.txt")"
[ "$(tasks_ended COMPLETED 0:0)" -eq 1 ] || fail "shard 3 did not end well the second time"

# The checks of what the merge found, each a function run in the jobs'
# folder that says what it found, or fails.
merge_is_whole() {
    [ "$(cat merge.status)" = 0 ] && [ ! -s missing.txt ] ||
        fail "the merge with every shard ended with status $(cat merge.status): $(cat missing.txt)"
    say "ok: with shard 3 submitted again, the merge is whole (status 0)"
}
records_are_one_run() {
    cmp -s all.csv ../one.csv || fail "the shards' records, one after the other, are not one run's"
    say "ok: the $SHARDS shards' records, one after the other, are one run's, byte for byte"
}
summary_is_one_run() {
    diff <(tail -n +2 records.txt) <(tail -n +2 ../one.txt) >&2 ||
        fail "the summary of the shards' records is not one run's"
    say "ok: the summary of the shards' records is one run's"
}
states_are_one_run() {
    diff <(bins_aside summary.txt) <(bins_aside ../one.txt) >&2 ||
        fail "the summary of the shards' states is not one run's, bins aside"
    if ! cmp -s <(tail -n +2 summary.txt) <(tail -n +2 ../one.txt); then
        grep -q "^Percentiles read from a state's bins" summary.txt ||
            fail "the summary of the states differs from the run's, and does not say it reads bins"
    fi
    say "ok: the summary of the shards' states is one run's, but for the percentiles it reads from bins, which it says"
}
checks=(merge_is_whole records_are_one_run summary_is_one_run states_are_one_run)
cd "$jobs"
for check in "${checks[@]}"; do
    "$check"
done
cd /
say "passed in $(($(date +%s) - started)) s"

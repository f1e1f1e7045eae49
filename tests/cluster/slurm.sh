#!/usr/bin/env bash
# A simulation cut into shards on a real scheduler: Slurm, on this machine
# alone. Starts munged, slurmctld and slurmd by hand in a temporary folder
# (their own munge key and socket, their own slurm.conf, state, spool and
# logs, on loopback, on ports found free; no systemd), submits a job array
# of shards (`--shard auto/N`) and a merge job that waits for it
# (`--dependency=afterany`), and checks what the merge finds against one
# run on this machine. The daemons and every process they started are
# stopped at the end, whatever happens, every wait is bounded, and the
# temporary folder is removed.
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

# The job array and the merge job, as docs/command-line.md shows them.
jobs="$work/jobs"
cat >"$jobs/shards.sh" <<EOF
#!/bin/sh
#SBATCH --array=0-$((SHARDS - 1)) --cpus-per-task=1 --output=shard-%a.log
exec quendrilo simulate ${run_options[*]} --shard auto/$SHARDS \\
    --jobs "\$SLURM_CPUS_PER_TASK" --csv "shard-\$SLURM_ARRAY_TASK_ID.csv" > /dev/null
EOF
cat >"$jobs/merge.sh" <<EOF
#!/bin/sh
#SBATCH --output=merge.log
head -n 1 shard-0.csv > all.csv
for i in \$(seq 0 $((SHARDS - 1))); do tail -n +2 "shard-\$i.csv"; done >> all.csv
quendrilo summary ${summary_options[*]} shard-*.csv > summary.txt
EOF

# The same run on this machine.
(cd "$work" && quendrilo simulate "${run_options[@]}" --csv one.csv </dev/null >one.txt)

array="$(cd "$jobs" && client env "$mark" sbatch --parsable shards.sh)"
merge="$(cd "$jobs" && client env "$mark" sbatch --parsable --dependency="afterany:$array" merge.sh)"
say "submitted the job array $array ($SHARDS shards) and the merge job $merge"
jobs_done() { [ -z "$(client squeue -h -j "$array,$merge" 2>/dev/null)" ] && [ -e "$jobs/merge.log" ]; }
wait_for "$JOBS_BOUND" "the jobs did not end" jobs_done
say "the jobs ended in $(($(date +%s) - started)) s from the start"

# Each task of the array ended well (Slurm keeps ended jobs for a while).
tasks="$(client scontrol -o show job "$array")"
ended_well="$(grep -c 'JobState=COMPLETED .*ExitCode=0:0' <<<"$tasks" || true)"
if [ "$(grep -c . <<<"$tasks")" -ne "$SHARDS" ] || [ "$ended_well" -ne "$SHARDS" ]; then
    fail "not every shard ended well:"$'\n'"$tasks"
fi

# The checks of what the merge found, each a function run in the jobs'
# folder that says what it found, or fails.
records_are_one_run() {
    cmp -s all.csv ../one.csv || fail "the shards' records, one after the other, are not one run's"
    say "ok: the $SHARDS shards' records, one after the other, are one run's, byte for byte"
}
summary_is_one_run() {
    diff <(tail -n +2 summary.txt) <(tail -n +2 ../one.txt) >&2 ||
        fail "the summary of the shards' records is not one run's"
    say "ok: the summary of the shards' records is one run's"
}
checks=(records_are_one_run summary_is_one_run)
cd "$jobs"
for check in "${checks[@]}"; do
    "$check"
done
cd /
say "passed in $(($(date +%s) - started)) s"

# What the benchmark scripts time with, sourced by each:
#   seconds CMD...  the wall time of a command, in seconds; its standard
#                   output goes to $timed_output (/dev/null if unset)
#   median          the median of the numbers on standard input, one a line
seconds() {
    local start end
    start=$(date +%s.%N)
    "$@" >"${timed_output:-/dev/null}"
    end=$(date +%s.%N)
    echo "$end - $start" | bc -l
}
median() { sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

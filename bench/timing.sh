# Timing helpers the benchmark scripts share (sourced, not run).

# best COMMAND: the best wall time of 3 runs of COMMAND, in seconds; PRE, when set, runs
# untimed before each run (to drop caches, or to clear an output folder).
best() {
    local b=999999 t0 t1 t
    for _ in 1 2 3; do
        eval "${PRE:-}" >/dev/null 2>&1 || true
        t0=$(date +%s.%N); eval "$1" >/dev/null 2>&1 || true; t1=$(date +%s.%N)
        t=$(echo "$t1 - $t0" | bc -l)
        b=$(echo "if ($t < $b) $t else $b" | bc -l)
    done
    echo "$b"
}

# best_with_peak RUNS COMMAND...: the best wall time of RUNS runs of COMMAND (its output
# dropped) and the peak memory of the last one, as "SECONDS PEAK_KIB" (/usr/bin/time -v).
# PRE as for best.
best_with_peak() {
    local runs=$1 b=999999 peak=0 t0 t1 t log
    shift
    log=$(mktemp)
    for _ in $(seq "$runs"); do
        eval "${PRE:-}" >/dev/null 2>&1 || true
        t0=$(date +%s.%N)
        /usr/bin/time -v -o "$log" "$@" >/dev/null 2>&1 || true
        t1=$(date +%s.%N)
        t=$(echo "$t1 - $t0" | bc -l)
        b=$(echo "if ($t < $b) $t else $b" | bc -l)
        peak=$(awk -F': *' '/Maximum resident set size/ { print $2 }' "$log")
    done
    rm -f "$log"
    printf '%.3f %s\n' "$b" "$peak"
}

#!/usr/bin/env bash
# How the searches' time grows with the size of images whose bytes would make it grow with
# the square of their size (written by tw_bench_hostile_images, see hostile_images.cpp):
#   cycle          lost-data: an entry for every 64 clusters, all naming one two-cluster cycle
#   endless-gif    lost-data: every cluster starts a GIF whose blocks never end
#   named-folders  lost-data: every cluster a lost folder naming a folder found before it
#   boot-sectors   lost-drives: every sector the boot sector of a 1.44 MB floppy
#   dir-clusters   lost-data --no-files: every cluster the later cluster of a folder
#   overlapping    ls Deleted --json: two deleted JPEGs whose runs overlap and cover every
#                  free cluster, each graded by reading around the other
#   high-word      ls Deleted --json: a deleted FAT32 entry without its high word, JPEG
#                  bytes that hold together from its low word in every 65,536-cluster block
# For each case: the best time of three runs at each size, the growth exponent
# log(t2/t1)/log(size2/size1) from each size to the next and over all of them (target: at
# most 1.1), and the peak memory of the search (/usr/bin/time -v; for dir-clusters against
# 64 MiB and a bit per cluster).
# Usage: bench/hostile_growth_bench.sh [WORKDIR]   (builds the release preset first)
set -euo pipefail
cd "$(dirname "$0")/.."
. bench/timing.sh
work=${1:-/tmp/tarnwell-hostile-bench}
mkdir -p "$work"
[ -x /usr/bin/time ] || { apt-get update -qq && apt-get install -y -qq time >/dev/null; }
bash scripts/build.sh release >/dev/null
cli=$PWD/build/release/src/cli/tarnwell-cli
make=$PWD/build/release/bench/tw_bench_hostile_images

# measure CASE MIB: prints "SECONDS PEAK_KIB" for the search of the case's image.
measure() {
    local kind=$1 mib=$2 img="$work/$1-$2.img"
    local -a args
    "$make" "$kind" "$mib" "$img"
    case $kind in
    boot-sectors) args=(--disk "$img" lost-drives 0) ;;
    dir-clusters) args=(--volume "$img" lost-data 0 --no-files) ;;
    overlapping | high-word) args=(--volume "$img" ls 0 Deleted --json) ;;
    *) args=(--volume "$img" lost-data 0) ;;
    esac
    cat "$img" >/dev/null
    best_with_peak 3 "$cli" --quiet --no-system-devices "${args[@]}"
    rm -f "$img"
}

exponent() { # exponent T1 T2 S1 S2
    echo "l($2 / $1) / l($4 / $3)" | bc -l | xargs printf '%.2f'
}

run() { # run CASE MIB...
    local kind=$1 first_t="" first_s="" last_t="" last_s="" line=""
    shift
    echo "== $kind"
    for mib in "$@"; do
        read -r t peak < <(measure "$kind" "$mib")
        line="  $mib MiB: ${t}s, peak $((peak / 1024)) MiB"
        if [ "$kind" = dir-clusters ]; then
            # 512-byte clusters: a bit per cluster is 256 bytes a MiB.
            line+=" (target < $((64 + mib * 256 / 1024 / 1024)) MiB)"
        fi
        if [ -n "$last_t" ]; then
            line+=", growth exponent from $last_s MiB: $(exponent "$last_t" "$t" "$last_s" "$mib")"
        fi
        echo "$line"
        [ -n "$first_t" ] || { first_t=$t; first_s=$mib; }
        last_t=$t
        last_s=$mib
    done
    echo "  growth exponent $first_s -> $last_s MiB: $(exponent "$first_t" "$last_t" "$first_s" "$last_s") (target <= 1.1)"
}

run cycle 64 128 256
run endless-gif 16 32 64
run named-folders 8 16 32
run boot-sectors 16 32 64
run dir-clusters 64 128 512
run overlapping 8 16 32
run high-word 256 512 1024

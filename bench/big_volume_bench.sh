#!/usr/bin/env bash
# Whether opening, listing and saving stay cheap however large the volume: sparse FAT32
# images of 256 GiB and 1 TiB (32 KiB clusters) made by mkfs.fat and mtools, each with 300
# files in three folders and a third of them deleted. For each size: the time and peak
# memory of opening the drive list, listing Root and Deleted, saving Deleted and the
# lost-data search (which reads every cluster, so grows with the volume), then how each grew from the smaller volume to the larger (the FAT grows
# with the volume; the rest must not), against a target of 64 MiB plus the FAT for memory.
# Usage: bench/big_volume_bench.sh [WORKDIR] [SIZES...]   (default sizes: 256G 1T)
set -euo pipefail
cd "$(dirname "$0")/.."
. bench/timing.sh
work=${1:-/tmp/tarnwell-big-volume-bench}
shift || true
sizes=("$@")
[ ${#sizes[@]} -gt 0 ] || sizes=(256G 1T)
mkdir -p "$work"
[ -x /usr/bin/time ] || { apt-get update -qq && apt-get install -y -qq time >/dev/null; }
bash scripts/build.sh release >/dev/null
cli=$PWD/build/release/src/cli/tarnwell-cli
export MTOOLS_SKIP_CHECK=1

mkdir -p "$work/files"
for i in $(seq 1 300); do
    f="$work/files/F$(printf %03d "$i").BIN"
    [ -f "$f" ] || head -c $((20000 + i * 997)) /dev/urandom >"$f"
done

make_volume() { # make_volume SIZE IMAGE
    rm -f "$2"
    truncate -s "$1" "$2"
    mkfs.fat -F 32 -s 64 -n BIGVOL "$2" >/dev/null
    mmd -i "$2" ::A ::B ::C
    mcopy -i "$2" "$work"/files/F0*.BIN ::A/
    mcopy -i "$2" "$work"/files/F1*.BIN ::B/
    mcopy -i "$2" "$work"/files/F2*.BIN "$work/files/F300.BIN" ::C/
    mdel -i "$2" '::A/F00*.BIN' '::A/F01*.BIN' '::A/F02*.BIN' '::A/F03*.BIN' \
        '::B/F10*.BIN' '::B/F11*.BIN' '::B/F12*.BIN' '::B/F13*.BIN' '::C/F20*.BIN' \
        '::C/F21*.BIN'
}

# measure NAME RUNS ARGS...: prints "NAME SECONDS PEAK_KIB" (the best time of RUNS runs).
measure() {
    local name=$1 runs=$2
    shift 2
    echo "$name $(PRE="rm -rf '$work/saved'; mkdir -p '$work/saved'" \
        best_with_peak "$runs" "$cli" --quiet --no-system-devices "$@")"
}

declare -A seconds
for size in "${sizes[@]}"; do
    img="$work/volume-$size.img"
    make_volume "$size" "$img"
    fat_mib=$(($(stat -c %s "$img") / 32768 * 4 / 1048576))
    echo "== $size (one FAT: $fat_mib MiB; memory target < $((64 + fat_mib)) MiB)"
    deleted=$("$cli" --quiet --no-system-devices --image "$img" ls 0 Deleted -r | grep -c '\.BIN' || true)
    echo "  deleted files listed: $deleted"
    while read -r name t peak; do
        seconds[$size,$name]=$t
        echo "  $name: ${t}s, peak $((peak / 1024)) MiB"
    done < <(
        measure open 3 --image "$img" drives
        measure root 3 --image "$img" ls 0 Root -r --json
        measure deleted 3 --image "$img" ls 0 Deleted -r --json
        measure save 3 --image "$img" save 0 Deleted --to "$work/saved"
        # Reads the whole volume: once.
        measure lost-data 1 --image "$img" lost-data 0
    )
    rm -f "$img"
done
if [ ${#sizes[@]} -ge 2 ]; then
    small=${sizes[0]}
    large=${sizes[-1]}
    echo "== growth from $small to $large"
    for name in open root deleted save lost-data; do
        echo "  $name: $(echo "${seconds[$large,$name]} / ${seconds[$small,$name]}" | bc -l | xargs printf '%.2f')x"
    done
fi

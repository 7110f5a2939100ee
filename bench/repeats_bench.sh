#!/usr/bin/env bash
# What "Lost" adds to what "Deleted" and "Root" give back, on volumes that were not formatted:
#   - the demo disk's FAT16 drive (scripts/make_demo_image.sh)
#   - the 2 GiB FAT32 volume of bench/make_fat32_image.sh (a third of its files deleted)
#   - a 64 MiB FAT16 volume: folders of text, pictures and archives, files and a folder tree
#     deleted with mdel and mdeltree
# For each: `recover --live`, then how many Lost files start with bytes that a file of Deleted
# or Root holds (bench/repeats.py; target: none), and the time of the recovery.
# Usage: bench/repeats_bench.sh [WORKDIR]   (builds the release preset first)
set -euo pipefail
cd "$(dirname "$0")/.."
work=${1:-/tmp/tarnwell-repeats-bench}
mkdir -p "$work"
bash scripts/build.sh release >/dev/null
cli=$PWD/build/release/src/cli/tarnwell-cli
export MTOOLS_SKIP_CHECK=1 LC_ALL=C.UTF-8

[ -f "$work/demo/disk.img" ] || bash scripts/make_demo_image.sh "$work/demo" >/dev/null
[ -f "$work/fat32.img" ] || bash bench/make_fat32_image.sh "$work/fat32.img" >/dev/null
fat16="$work/fat16.img"
if [ ! -f "$fat16" ]; then
    mkfs.fat -C -F 16 -n PLAIN "$fat16" 65536 >/dev/null
    src="$work/fat16-src"
    rm -rf "$src"
    mkdir -p "$src"
    for d in 1 2 3 4; do
        mkdir -p "$src/D$d"
        for f in $(seq 1 12); do
            awk -v n=$((f * 150)) -v s="$d$f" 'BEGIN { for (i = 1; i <= n; i++) printf "%s line %06d of a plain note\n", s, i }' > "$src/D$d/note$f.txt"
        done
        for f in 1 2 3; do
            convert -seed "$d$f" -size 400x300 plasma: -quality 85 "$src/D$d/photo$f.jpg"
        done
        (cd "$src/D$d" && zip -q -X "notes.zip" note1.txt note2.txt note3.txt)
        mcopy -s -i "$fat16" "$src/D$d" ::/
    done
    for d in 1 2 3; do
        for f in 1 4 7 10; do mdel -i "$fat16" "::D$d/note$f.txt"; done
        mdel -i "$fat16" "::D$d/photo2.jpg"
    done
    mdeltree -i "$fat16" ::D4
fi

run() { # NAME IMAGE DRIVE
    local out="$work/out-$1" t0 t1
    rm -rf "$out"
    cat "$2" > /dev/null
    t0=$(date +%s.%N)
    "$cli" --quiet --no-system-devices --image "$2" recover "$3" --to "$out" --live --report none >/dev/null 2>&1 || true
    t1=$(date +%s.%N)
    printf '%-12s %s  (recover --live %.2fs)\n' "$1" "$(python3 bench/repeats.py "$out/$3")" "$(echo "$t1 - $t0" | bc -l)"
}
run demo "$work/demo/disk.img" 0
run fat16-64m "$fat16" 0
run fat32-2g "$work/fat32.img" 0

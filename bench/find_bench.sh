#!/usr/bin/env bash
# The name search in the window against `tarnwell-cli find` on one generated image:
#   a 2 GiB FAT32 image of 40,000 files in 200 folders, a quarter of them deleted, searched for
#   "*.TXT" (every other file a hit). Both are timed over the same work, best of 3: attaching
#   the image, opening its first drive, the search, and the hits listed (the window offscreen,
#   from a fresh session each run).
# Prints the ratio window / command line; the target is at most 2.
# Usage: bench/find_bench.sh [WORKDIR]   (builds the release preset first)
set -euo pipefail
cd "$(dirname "$0")/.."
work=${1:-/tmp/tarnwell-find-bench}
mkdir -p "$work"
bash scripts/build.sh release >/dev/null
cli=$PWD/build/release/src/cli/tarnwell-cli
window=$PWD/build/release/bench/tw_bench_find_window
export MTOOLS_SKIP_CHECK=1 LC_ALL=C.UTF-8

. bench/timing.sh

img="$work/find-2g.img"
if [ ! -f "$img" ]; then
    echo "making $img ..."
    src="$work/src"; rm -rf "$src"; mkdir -p "$src"
    for d in $(seq 1 200); do
        mkdir -p "$src/DIR$d"
        (cd "$src/DIR$d" && seq 1 100 | sed 's/^/NOTE/; s/$/.TXT/' | xargs touch &&
            seq 1 100 | sed 's/^/DATA/; s/$/.BIN/' | xargs touch)
    done
    mkfs.fat -C -F 32 -n FIND "$img" $((2 * 1024 * 1024)) >/dev/null
    mcopy -s -i "$img" "$src"/* ::/
    for d in $(seq 1 4 200); do mdeltree -i "$img" "::DIR$d"; done
    rm -rf "$src"
fi
cat "$img" > /dev/null

t_cli=$(best "'$cli' --quiet --no-system-devices --image '$img' find 0 '*.TXT'")
read -r t_window hits < <("$window" "$img" '*.TXT')
ratio=$(echo "$t_window / $t_cli" | bc -l)
printf 'find *.TXT, %s hits: window %.3f s, tarnwell-cli find %.3f s, ratio %.2f (target <= 2)\n' \
    "$hits" "$t_window" "$t_cli" "$ratio"

#!/usr/bin/env bash
# Reading what was found through `tarnwell-cli mount` against saving it: every file of
# "Deleted" on a tool-made FAT32 image with 400 deleted files (about 48 MB), read through
# the mount (mounted, each file cat to /dev/null, unmounted) against `tarnwell-cli save 0
# Deleted`, on an image in the page cache. Both start from a fresh process; the mount's
# reads are checked against the saved files.
# Usage: bench/mount_bench.sh [WORKDIR]   (needs /dev/fuse)
#   COLD          1: the image is read from the disk in each run, not from the page cache
#   TARNWELL_CLI  a built tarnwell-cli to use (default: build the release preset and use its)
set -euo pipefail
cd "$(dirname "$0")/.."
work=${1:-/tmp/tarnwell-mount-bench}
mkdir -p "$work"
if [ -n "${TARNWELL_CLI:-}" ]; then
    cli=$(realpath "$TARNWELL_CLI")
else
    bash scripts/build.sh release >/dev/null
    cli=$PWD/build/release/src/cli/tarnwell-cli
fi
export MTOOLS_SKIP_CHECK=1 LC_ALL=C.UTF-8

. bench/timing.sh

img="$work/deleted-1g.img"
if [ ! -f "$img" ]; then
    echo "making $img ..."
    src="$work/src"; rm -rf "$src"; mkdir -p "$src"
    for d in $(seq 1 10); do
        mkdir -p "$src/DIR$d"
        for f in $(seq 1 40); do
            head -c $(( (f * 7919 % 2000 + 200) * 1024 )) /dev/urandom > "$src/DIR$d/FILE$f.BIN"
        done
    done
    mkfs.fat -C -F 32 -n MOUNTB "$img" $((1024 * 1024)) >/dev/null
    mcopy -s -i "$img" "$src"/* ::/
    for d in $(seq 1 10); do mdel -i "$img" "::DIR$d/*.BIN"; done
    rm -rf "$src"
fi

mnt="$work/mnt"
out="$work/out"
mkdir -p "$mnt"
trap 'mountpoint -q "$mnt" && fusermount3 -u "$mnt" || true' EXIT

# The whole of a read through the mount: mount, read every file, unmount. The reading
# alone is timed too, as a user who keeps the mount open meets it.
read_seconds=$work/read-seconds
through_mount() {
    "$cli" --quiet --no-system-devices --image "$img" mount 0 "$mnt" >/dev/null &
    local pid=$! t0 t1
    for _ in $(seq 1000); do mountpoint -q "$mnt" && break; sleep 0.01; done
    t0=$(date +%s.%N)
    find "$mnt/0/Deleted" -type f -exec cat {} + > /dev/null
    t1=$(date +%s.%N)
    echo "$t1 - $t0" | bc -l >>"$read_seconds"
    fusermount3 -u "$mnt"
    wait "$pid"
}

# COLD=1: each run reads the image from the disk, as from a card, the page cache dropped first
# (needs root); otherwise from the page cache.
if [ "${COLD:-0}" = 1 ]; then
    warm="sync; echo 3 > /proc/sys/vm/drop_caches"
else
    warm="cat '$img' > /dev/null"
fi
PRE="rm -rf '$out'; mkdir -p '$out'; $warm"
t_save=$(best "'$cli' --quiet --no-system-devices --image '$img' save 0 Deleted --to '$out'")
PRE="$warm"
rm -f "$read_seconds"
t_mount=$(best through_mount)
t_read=$(sort -g "$read_seconds" | head -1)

# The same bytes under the same names.
"$cli" --quiet --no-system-devices --image "$img" mount 0 "$mnt" >/dev/null &
pid=$!
for _ in $(seq 1000); do mountpoint -q "$mnt" && break; sleep 0.01; done
files=$(find "$mnt/0/Deleted" -type f | wc -l)
same=no
diff -r "$mnt/0/Deleted" "$out/Deleted" >/dev/null && same=yes
fusermount3 -u "$mnt"
wait "$pid"

ratio() { echo "scale=2; $1 / $2" | bc -l; }
bytes=$(du -sb "$out/Deleted" | cut -f1)
printf 'read %d deleted files (%d MB), best of 3 (the same bytes: %s):\n' "$files" \
    $((bytes / 1000000)) "$same"
printf '  save                          %6.2f s\n' "$t_save"
printf '  through the mount, read alone %6.2f s  speed %s of save (target at least 0.7)\n' \
    "$t_read" "$(ratio "$t_save" "$t_read")"
printf '  mount, read and unmount       %6.2f s  speed %s of save\n' "$t_mount" \
    "$(ratio "$t_save" "$t_mount")"

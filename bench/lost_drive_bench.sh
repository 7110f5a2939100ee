#!/usr/bin/env bash
# The lost-drive search against TestDisk's analyse, on a 512 MiB disk of four FAT volumes made
# by sfdisk, mkfs.fat and mtools (a FAT32 and a FAT16 primary, a FAT16 and a FAT12 logical in
# an extended partition), each with files and two subfolders, damaged four ways:
#   mbr         sector 0 zeroed (the partition table is gone)
#   fat32-boot  also the FAT32 volume's boot sector zeroed (its copy at +6 is left)
#   fat32-both  also the copy zeroed
#   fat16-boot  sector 0 and the FAT16 primary's boot sector zeroed
# For each: the volumes Tarnwell lists (start, sectors, how found) against the truth, its time
# against cat's over the whole disk, and what TestDisk's analyse lists on a copy.
# Usage: bench/lost_drive_bench.sh [WORKDIR]   (builds the release preset first)
set -euo pipefail
cd "$(dirname "$0")/.."
work=${1:-/tmp/tarnwell-lost-drive-bench}
mkdir -p "$work"
for p in testdisk mtools dosfstools fdisk; do
    dpkg -s "$p" >/dev/null 2>&1 || { apt-get update -qq && apt-get install -y -qq "$p" >/dev/null; }
done
bash scripts/build.sh release >/dev/null
cli=$PWD/build/release/src/cli/tarnwell-cli
export MTOOLS_SKIP_CHECK=1 LC_ALL=C.UTF-8

disk=$work/disk.img
rm -f "$disk"
truncate -s 512M "$disk"
printf 'label: dos\nstart=2048, size=614400, type=c\nstart=616448, size=204800, type=6\nstart=821248, type=5\nstart=823296, size=102400, type=6\nstart=927744, size=8192, type=1\n' |
    sfdisk -q "$disk" >/dev/null
head -c 300000 /dev/urandom > "$work/big.bin"
echo "a note" > "$work/note.txt"
volumes=("2048 614400 32" "616448 204800 16" "823296 102400 16" "927744 8192 12")
for v in "${volumes[@]}"; do
    read -r start sectors bits <<<"$v"
    mkfs.fat -F "$bits" --offset "$start" -n "V$start" "$disk" $((sectors / 2)) >/dev/null 2>&1
    at="$disk@@$((start * 512))"
    mcopy -i "$at" "$work/big.bin" ::/BIG.BIN
    mmd -i "$at" ::/SUB1 ::/SUB2
    mcopy -i "$at" "$work/note.txt" ::/SUB1/NOTE.TXT
done
zero() { dd if=/dev/zero of="$1" bs=512 count=1 seek="$2" conv=notrunc status=none; }
seconds() { local t0 t1; t0=$(date +%s.%N); eval "$1" >/dev/null 2>&1 || true; t1=$(date +%s.%N); echo "$t1 - $t0" | bc -l; }

echo "truth: V2048 FAT32 at 2048 (614400 sectors), V616448 FAT16 at 616448 (204800), V823296 FAT16 at 823296 (102400), V927744 FAT12 at 927744 (8192)"
for case in mbr fat32-boot fat32-both fat16-boot; do
    img=$work/$case.img
    cp --sparse=always "$disk" "$img"
    zero "$img" 0
    case $case in
    fat32-boot) zero "$img" 2048 ;;
    fat32-both) zero "$img" 2048; zero "$img" 2054 ;;
    fat16-boot) zero "$img" 616448 ;;
    esac
    cat "$img" > /dev/null
    t_cat=$(seconds "cat '$img' > /dev/null")
    t_tw=$(seconds "'$cli' --quiet --no-system-devices --disk '$img' lost-drives 0")
    echo "== $case: lost-drives ${t_tw}s, cat ${t_cat}s: $(echo "$t_cat / $t_tw" | bc -l | cut -c1-4) of cat's throughput (target >= 0.25)"
    "$cli" --quiet --no-system-devices --disk "$img" lost-drives 0 | tail -n +2 | sed 's/^/  Tarnwell: /'
    cp --sparse=always "$img" "$work/testdisk.img"
    (cd "$work" && timeout 300 testdisk /log /cmd testdisk.img analyze,search >/dev/null 2>&1 || true)
    grep -aoE '(FAT12|FAT16 [<>]32M|FAT32( LBA)?) +[0-9 ]+\[[^]]*\]' "$work/testdisk.log" 2>/dev/null |
        sort -u | sed 's/^/  TestDisk: /' || true
    rm -f "$work/testdisk.log"
done

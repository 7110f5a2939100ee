#!/usr/bin/env bash
# The lost-drive search against TestDisk's analyse, on a 1 GiB disk with a GUID partition table
# made by sgdisk, mkfs.fat and mtools: four named basic-data partitions (a 300 MiB FAT32, a
# 200 MiB and a 100 MiB FAT16, a 16 MiB FAT12), each volume filling its partition as Windows
# formats it (hidden sectors = its start), each with files and two subfolders, damaged four ways:
#   header     the primary GPT header (sector 1) zeroed
#   first-mib  the whole first MiB zeroed (protective MBR, primary header and table)
#   new-mbr    sectors 0-33 zeroed and an empty MBR written (only 0x55 0xAA at 510): a disk
#              initialised anew
#   no-gpt     sector 0 and both GPT headers (sector 1 and the last sector) zeroed
# For each: the drives Tarnwell lists without a search ("drives") and after the lost-drive
# search ("lost-drives 0"), each volume's start and sectors against the truth; the search's
# time against cat's over the whole disk; and what TestDisk lists on a copy (analyze,search):
# the partition structure its analyse reads, the partitions its searches list and the ones it
# keeps to write, with its time.
# Usage: bench/gpt_lost_drive_bench.sh [WORKDIR]
#   RUNS          timed runs of Tarnwell and cat, the best counting (default 3)
#   TARNWELL_CLI  a built tarnwell-cli to use (default: build the release preset and use its)
set -euo pipefail
cd "$(dirname "$0")/.."
work=${1:-/tmp/tarnwell-gpt-lost-drive-bench}
runs=${RUNS:-3}
mkdir -p "$work"
work=$(cd "$work" && pwd)
for p in testdisk mtools dosfstools gdisk bc; do
    dpkg -s "$p" >/dev/null 2>&1 || { apt-get update -qq && apt-get install -y -qq "$p" >/dev/null; }
done
if [ -n "${TARNWELL_CLI:-}" ]; then
    cli=$(realpath "$TARNWELL_CLI")
else
    bash scripts/build.sh release >/dev/null
    cli=$PWD/build/release/src/cli/tarnwell-cli
fi
export MTOOLS_SKIP_CHECK=1 LC_ALL=C.UTF-8
# shellcheck source=bench/timing.sh
. bench/timing.sh

# The truth: start, sectors, FAT bits and GPT name of each volume.
volumes=("2048 614400 32 Photos" "616448 409600 16 Documents" "1026048 204800 16 Music" "1230848 32768 12 Tiny boot")
disk=$work/disk.img
rm -f "$disk"
truncate -s 1G "$disk"
last=$(( $(stat -c %s "$disk") / 512 - 1 ))
args=(-o)
n=1
for v in "${volumes[@]}"; do
    read -r start sectors _ name <<<"$v"
    args+=(-n "$n:$start:$((start + sectors - 1))" -t "$n:0700" -c "$n:$name")
    n=$((n + 1))
done
sgdisk "${args[@]}" "$disk" >/dev/null 2>&1
head -c 300000 /dev/urandom > "$work/big.bin"
echo "a note" > "$work/note.txt"
for v in "${volumes[@]}"; do
    read -r start sectors bits _ <<<"$v"
    # -g 64/32: a track of 32 sectors, so mkfs.fat keeps the whole partition for the volume.
    mkfs.fat -F "$bits" -g 64/32 -h "$start" --offset "$start" -n "V$start" "$disk" $((sectors / 2)) >/dev/null 2>&1
    at="$disk@@$((start * 512))"
    mcopy -i "$at" "$work/big.bin" ::/BIG.BIN
    mmd -i "$at" ::/SUB1 ::/SUB2
    mcopy -i "$at" "$work/note.txt" ::/SUB1/NOTE.TXT
done
rm -f "$work/big.bin" "$work/note.txt"
truth=$work/truth.txt
for v in "${volumes[@]}"; do
    read -r start sectors bits name <<<"$v"
    printf '%s %s FAT%s %s\n' "$start" "$sectors" "$bits" "$name"
done > "$truth"

zero() { dd if=/dev/zero of="$1" bs=512 count="${3:-1}" seek="$2" conv=notrunc status=none; }

# tally TRUTH LISTS: reads the "SOURCE START SECTORS [NAME]" lines of LISTS (a line of SOURCE
# alone: a source that lists nothing) and prints, per source in order of first appearance,
# "SOURCE EXACT NAMED OTHERS": how many truth volumes it lists at their start with their
# sectors, how many of those with their GPT name, and the entries it lists that are none of
# them, as START/SECTORS (or "-").
tally() {
    python3 - "$1" "$2" <<'PY'
import sys
truth = {}
for l in open(sys.argv[1]):
    f = l.split(None, 3)
    truth[(int(f[0]), int(f[1]))] = f[3].strip()
order, seen = [], {}
for line in open(sys.argv[2]):
    f = line.rstrip('\n').split(' ', 3)
    if f[0] not in seen:
        order.append(f[0]); seen[f[0]] = {}
    if len(f) >= 3:
        seen[f[0]].setdefault((int(f[1]), int(f[2])), set()).add(f[3] if len(f) > 3 else '')
for src in order:
    got = seen[src]
    exact = [t for t in truth if t in got]
    named = sum(1 for t in exact if truth[t] in got[t])
    others = ','.join('%d/%d' % g for g in got if g not in truth) or '-'
    print(src, len(exact), named, others)
PY
}

# testdisk_lists LOG: the partitions a TestDisk log lists, as "SOURCE START SECTORS" lines:
# td-analyse (the structure its analyse reads), td-listed (every partition its searches list),
# td-quick and td-deeper (the lists it would write after its quick and its deeper search). An
# Intel entry's CHS start becomes an LBA by the disk's geometry. A source that lists nothing
# prints its name alone.
testdisk_lists() {
    python3 - "$1" <<'PY'
import re, sys
text = open(sys.argv[1], encoding='latin-1').read().splitlines()
heads = spt = None
section = None
out = {'td-analyse': [], 'td-listed': [], 'td-quick': [], 'td-deeper': []}
searches = 0
for line in text:
    m = re.search(r'CHS (\d+) (\d+) (\d+)', line)
    if m and heads is None:
        heads, spt = int(m.group(2)), int(m.group(3))
    if line.startswith('Current partition structure'):
        section = 'analyse'; continue
    if line.startswith('search_part()'):
        section = 'search'; searches += 1; continue
    if line.startswith('interface_write()'):
        if section == 'search':
            section = 'write'
        continue
    numbered = re.match(r'^\s*\d+ [PLED*] ', line)
    plain = line.startswith('     ') and not numbered
    if not (numbered or plain):
        continue
    tags = re.findall(r'\[([^]]*)\]', line)
    name = tags[0] if len(tags) == 2 else ''
    nums = []
    for tok in reversed(line.split('[')[0].split()):
        if not tok.isdigit():
            break
        nums.insert(0, int(tok))
    if len(nums) >= 7:
        c, h, s = nums[-7:-4]
        entry = ((c * heads + h) * spt + s - 1, nums[-1], name)
    elif len(nums) >= 3:
        entry = (nums[-3], nums[-1], name)
    else:
        continue
    if section == 'analyse' and numbered:
        out['td-analyse'].append(entry)
    elif section == 'search' and plain:
        out['td-listed'].append(entry)
    elif section == 'write' and numbered and searches <= 2:
        out[('td-quick', 'td-deeper')[searches - 1]].append(entry)
for src, entries in out.items():
    print(src)
    for s, n, name in entries:
        print(src, s, n, name) if name else print(src, s, n)
PY
}

echo "disk: 1 GiB, GPT; truth (start, sectors): $(awk '{ printf "%s%s %s at %s (%s, \"%s\")", (NR > 1 ? ", " : ""), $3, "V" $1, $1, $2, substr($0, index($0, $4)) }' "$truth")"
echo "RUNS=$runs; a volume counts when its start and sectors are both right; others are START/SECTORS"
for case in header first-mib new-mbr no-gpt; do
    img=$work/$case.img
    cp --sparse=always "$disk" "$img"
    case $case in
    header) zero "$img" 1 ;;
    first-mib) zero "$img" 0 2048 ;;
    new-mbr)
        zero "$img" 0 34
        printf '\x55\xaa' | dd of="$img" bs=1 seek=510 conv=notrunc status=none ;;
    no-gpt) zero "$img" 0; zero "$img" 1; zero "$img" "$last" ;;
    esac
    # shellcheck disable=SC2034  # read by best_with_peak
    PRE="cat '$img' > /dev/null"
    read -r t_cat _ < <(best_with_peak "$runs" cat "$img")
    read -r t_tw peak_tw < <(best_with_peak "$runs" "$cli" --quiet --no-system-devices --image "$img" lost-drives 0)
    cp --sparse=always "$img" "$work/testdisk.img"
    rm -f "$work/testdisk.log"
    cat "$work/testdisk.img" > /dev/null
    t0=$(date +%s.%N)
    (cd "$work" && timeout 600 testdisk /log /cmd testdisk.img analyze,search >/dev/null 2>&1 || true)
    t_td=$(echo "$(date +%s.%N) - $t0" | bc -l)
    scheme=$(grep -aoE 'Partition table type: .*' "$work/testdisk.log" 2>/dev/null | head -1 | cut -d' ' -f4- || true)
    {
        echo drives
        "$cli" --quiet --no-system-devices --image "$img" drives --json |
            python3 -c 'import json, sys; [print("drives", d["start"], d["sectors"], d.get("partition_name", "")) for d in map(json.loads, sys.stdin)]'
        echo lost-drives
        # A row: index, "LABEL (lost) (NAME) (backup partition table)   on ...", FAT, start, sectors.
        "$cli" --quiet --no-system-devices --image "$img" lost-drives 0 | python3 -c '
import re, sys
for line in sys.stdin:
    m = re.match(r"\d+\s+(.*)\s(FAT12|FAT16|FAT32|exFAT)\s+(\d+)\s+(\d+)\s*$", line)
    if m:
        names = [n for n in re.findall(r"\(([^)]*)\)", m.group(1)) if n not in ("lost", "backup partition table")]
        print("lost-drives", m.group(3), m.group(4), *names[:1])'
        testdisk_lists "$work/testdisk.log"
    } > "$work/lists.txt"
    tally "$truth" "$work/lists.txt" > "$work/tally.txt"
    printf '\n== %s (TestDisk read it as %s); cat %.3fs\n' "$case" "${scheme:-?}" "$t_cat"
    printf '  %-30s %7s  %5s  %8s  %8s  %s\n' "" exact named time "of cat's" "others listed"
    while read -r src exact named others; do
        case $src in
        drives) label="Tarnwell drives (no search)"; t=""; r="" ;;
        lost-drives) label="Tarnwell lost-drives 0"; t=$t_tw; r=$(echo "$t_cat / $t_tw" | bc -l) ;;
        td-analyse) label="TestDisk analyse"; t=""; r="" ;;
        td-listed) label="TestDisk searches, listed"; t=""; r="" ;;
        td-quick) label="TestDisk quick search, kept"; t=""; r="" ;;
        td-deeper) label="TestDisk deeper search, kept"; t=$t_td; r=$(echo "$t_cat / $t_td" | bc -l) ;;
        esac
        printf '  %-30s %3s of 4  %5s  %8s  %8s  %s\n' "$label" "$exact" "$named" \
            "${t:+$(printf '%.3fs' "$t")}" "${r:+$(printf '%.2f' "$r")}" "$others"
    done < "$work/tally.txt"
    printf '  lost-drives: %.2f of cat'"'"'s throughput (target >= 0.3), peak %s KiB; TestDisk: one run of analyse and both searches\n' \
        "$(echo "$t_cat / $t_tw" | bc -l)" "$peak_tw"
    rm -f "$img" "$work/testdisk.img" "$work/testdisk.log" "$work/lists.txt" "$work/tally.txt"
done
rm -f "$disk" "$truth"

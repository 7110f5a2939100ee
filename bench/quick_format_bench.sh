#!/usr/bin/env bash
# What comes back after a quick format, against the tools people would otherwise use, in one run:
#   - the grown-folder volumes of tests/data/make_grown_folders.py (FAT12, FAT16, FAT32; folders
#     of long-named files grown in rounds, files and a folder tree deleted): Tarnwell's "recover"
#     against tsk_recover on the volume as it was (deleted files), after mkfs.fat over it, and
#     after a few files were written onto the formatted volume
#   - the 2 GiB FAT32 volume of bench/make_fat32_image.sh after mkfs.fat over it: Tarnwell's
#     "recover" against tsk_recover and PhotoRec (whole-space carving), with the time of each,
#     the lost-data search's time against cat's, and its peak memory
#   - the same volume with its FATs and folders zeroed: "recover" against PhotoRec, and the
#     sizes of the files found by their signature against the files they are the start of
# For each: how many of the files that the volume held before the format come back byte-exact,
# how many of those under their own name, and how many with the folder they were in.
# Usage: bench/quick_format_bench.sh [WORKDIR]   (builds the release preset first)
set -euo pipefail
cd "$(dirname "$0")/.."
work=${1:-/tmp/tarnwell-quick-format-bench}
mkdir -p "$work"
for p in sleuthkit testdisk; do
    dpkg -s "$p" >/dev/null 2>&1 || { apt-get update -qq && apt-get install -y -qq "$p" >/dev/null; }
done
bash scripts/build.sh release >/dev/null
cli=$PWD/build/release/src/cli/tarnwell-cli
export MTOOLS_SKIP_CHECK=1 LC_ALL=C.UTF-8

seconds() { local t0 t1; t0=$(date +%s.%N); eval "$1" >/dev/null 2>&1 || true; t1=$(date +%s.%N); echo "$t1 - $t0" | bc -l; }

# score MANIFEST DIR: MANIFEST lines end in <TAB>hash, where the hash is sha256 (64 digits) or
# FNV-1a 64 (16 digits); the path is the field before the size.
score() {
    python3 - "$@" <<'PY'
import hashlib, os, sys
listing, base = sys.argv[1:3]
want = []
for line in open(listing, encoding='utf-8'):
    f = line.rstrip('\n').split('\t')
    if len(f) >= 3:
        want.append((f[-3], f[-1]))
def digest(path, kind):
    data = open(path, 'rb').read()
    if kind == 64:
        return hashlib.sha256(data).hexdigest()
    h = 0xcbf29ce484222325
    for b in data:
        h = ((h ^ b) * 0x100000001b3) & 0xFFFFFFFFFFFFFFFF
    return '%016x' % h
kind = len(want[0][1]) if want else 64
got = {}
for d, _, names in os.walk(base):
    for n in names:
        p = os.path.join(d, n)
        if os.path.getsize(p) <= 64 << 20:
            got.setdefault(digest(p, kind), []).append(os.path.relpath(p, base))
exact = named = foldered = 0
for path, h in want:
    g = got.get(h)
    if not g:
        continue
    exact += 1
    name = path.rsplit('/', 1)[-1]
    named += any(x.rsplit('/', 1)[-1] == name for x in g)
    tail = '/'.join(path.strip('/').split('/')[-2:])
    foldered += any(x.endswith(tail) for x in g)
print('%5d of %5d byte-exact, %5d named, %5d in their folder' % (exact, len(want), named, foldered))
PY
}

echo "== grown-folder volumes (old files: every file written before the format)"
for bits in 12 16 32; do
    dir=$work/grown$bits
    python3 tests/data/make_grown_folders.py "$dir" "$bits" >/dev/null
    for image in deleted formatted written; do
        list=$dir/files.txt
        [ "$image" = deleted ] && { grep -P '^deleted\t' "$dir/files.txt" > "$dir/deleted.txt"; list=$dir/deleted.txt; }
        rm -rf "$dir/tw" "$dir/tsk"
        t_tw=$(seconds "'$cli' --quiet --no-system-devices --image '$dir/$image.img' recover 0 --to '$dir/tw' --report none")
        t_tsk=$(seconds "tsk_recover '$dir/$image.img' '$dir/tsk'")
        printf 'FAT%-2s %-9s Tarnwell %s  %.2fs\n' "$bits" "$image" "$(score "$list" "$dir/tw")" "$t_tw"
        printf 'FAT%-2s %-9s tsk      %s  %.2fs\n' "$bits" "$image" "$(score "$list" "$dir/tsk")" "$t_tsk"
    done
done

echo "== 2 GiB FAT32 volume after a quick format"
img=$work/fat32-2g.img
if [ ! -f "$img" ] || [ ! -f "$img.live.txt" ] || [ ! -f "$img.deleted.txt" ]; then
    bench/make_fat32_image.sh "$img"
fi
formatted=$work/fat32-2g-formatted.img
cp --sparse=always "$img" "$formatted"
mkfs.fat -F 32 -s 8 -n FORMATTED "$formatted" >/dev/null
cat "$img.live.txt" "$img.deleted.txt" > "$work/old.txt"
cat "$formatted" > /dev/null
t_cat=$(seconds "cat '$formatted' > /dev/null")
t_lost=$(seconds "'$cli' --quiet --no-system-devices --image '$formatted' lost-data 0")
peak=$( { /usr/bin/time -f '%M' "$cli" --quiet --no-system-devices --image "$formatted" lost-data 0 >/dev/null; } 2>&1 | tail -1)
rm -rf "$work/tw" "$work/tsk" "$work/photorec"; mkdir -p "$work/photorec"
t_tw=$(seconds "'$cli' --quiet --no-system-devices --image '$formatted' recover 0 --to '$work/tw' --report none")
t_tsk=$(seconds "tsk_recover '$formatted' '$work/tsk'")
t_pr=$(seconds "cd '$work/photorec' && photorec /log /d '$work/photorec/out' /cmd '$formatted' partition_none,fileopt,everything,enable,wholespace,search")
printf 'Tarnwell recover  %s  %.2fs\n' "$(score "$work/old.txt" "$work/tw")" "$t_tw"
printf 'tsk_recover       %s  %.2fs\n' "$(score "$work/old.txt" "$work/tsk")" "$t_tsk"
printf 'PhotoRec          %s  %.2fs\n' "$(score "$work/old.txt" "$work/photorec")" "$t_pr"
printf 'lost-data search %.2fs, cat %.2fs: %.2f of cat'"'"'s throughput (target >= 0.5); peak memory %d KiB (target < 65536)\n' \
    "$t_lost" "$t_cat" "$(echo "$t_cat / $t_lost" | bc -l)" "$peak"
lost_bytes=$("$cli" --quiet --no-system-devices --image "$formatted" batch <<<"lost-data 0
ls 0 Lost -r --json" | python3 -c '
import json, sys
print(sum(json.loads(l).get("size") or 0 for l in sys.stdin if l.startswith("{") and "\"kind\":\"file\"" in l.replace(" ", "")))')
printf 'files listed under Lost add up to %d bytes; the volume holds %d\n' "$lost_bytes" "$(stat -c %s "$formatted")"

echo "== the same volume with both FATs and every folder cluster zeroed (carving)"
wiped=$work/fat32-2g-wiped.img
cp --sparse=always "$img" "$wiped"
python3 bench/wipe_fat32.py "$wiped" >/dev/null
rm -rf "$work/tw" "$work/photorec"; mkdir -p "$work/photorec"
t_tw=$(seconds "'$cli' --quiet --no-system-devices --image '$wiped' recover 0 --to '$work/tw' --report none")
t_pr=$(seconds "cd '$work/photorec' && photorec /log /d '$work/photorec/out' /cmd '$wiped' partition_none,fileopt,everything,enable,wholespace,search")
printf 'Tarnwell recover  %s  %.2fs\n' "$(score "$work/old.txt" "$work/tw")" "$t_tw"
printf 'PhotoRec          %s  %.2fs\n' "$(score "$work/old.txt" "$work/photorec")" "$t_pr"
# Found files of the types with a structure check, against the files they start like (saved
# from the volume before the damage): none may be longer than its file.
rm -rf "$work/orig"
"$cli" --quiet --no-system-devices --image "$img" save 0 Root --to "$work/orig/live" --report none >/dev/null
"$cli" --quiet --no-system-devices --image "$img" save 0 Deleted --to "$work/orig/deleted" --report none >/dev/null
python3 bench/found_sizes.py "$work/orig" "$work/tw"
t_lost=$(seconds "'$cli' --quiet --no-system-devices --image '$wiped' lost-data 0")
printf 'lost-data search on it %.2fs: %.2f of cat'"'"'s throughput\n' "$t_lost" "$(echo "$t_cat / $t_lost" | bc -l)"
printf 'Tarnwell saved %s, PhotoRec %s; the volume holds %s\n' "$(du -sh "$work/tw" | cut -f1)" \
    "$(du -sh "$work/photorec" | cut -f1)" "$(du -sh --apparent-size "$img" | cut -f1)"

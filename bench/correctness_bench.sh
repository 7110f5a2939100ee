#!/usr/bin/env bash
# Speed and correctness of Tarnwell against the tools people would otherwise use, in one run,
# on the 2 GiB FAT32 image of bench/make_fat32_image.sh (real file types, long, Chinese and
# 8.3 names, multi-cluster folders, fragmented files, a third deleted), in the page cache,
# best of 3 wall times:
#   ls 0 Root -r                      vs  mdir -/ -a (mtools)
#   save 0 Root                       vs  mcopy -s (mtools); then every live file of the image's
#                                         list checked for its bytes (sha256) and its exact name
#   save 0 Deleted                    vs  tsk_recover (sleuthkit, which saves the deleted files);
#                                         then how many deleted files each got back byte-exact
#   lost-data 0 (and --no-files)      vs  cat IMG > /dev/null
#   and that the sizes ls --json lists under Root and under Deleted each add up to less than the image
# Usage: bench/correctness_bench.sh [WORKDIR]   (builds the release preset first)
set -euo pipefail
cd "$(dirname "$0")/.."
work=${1:-/tmp/tarnwell-correctness-bench}
mkdir -p "$work"
dpkg -s sleuthkit >/dev/null 2>&1 || { apt-get update -qq && apt-get install -y -qq sleuthkit >/dev/null; }
bash scripts/build.sh release >/dev/null
cli=$PWD/build/release/src/cli/tarnwell-cli
export MTOOLS_SKIP_CHECK=1 LC_ALL=C.UTF-8

img=$work/fat32-2g.img
if [ ! -f "$img" ] || [ ! -f "$img.live.txt" ] || [ ! -f "$img.deleted.txt" ]; then
    echo "making $img ..."
    bench/make_fat32_image.sh "$img"
fi
tw="'$cli' --quiet --no-system-devices --image '$img'"
out=$work/out

seconds() { local t0 t1; t0=$(date +%s.%N); eval "$1" >/dev/null 2>&1 || echo "failed: $1" >&2; t1=$(date +%s.%N); echo "$t1 - $t0" | bc -l; }
best() { # best wall time of 3 runs of a command, in seconds; PRE runs untimed before each
    local b=999999 t
    for _ in 1 2 3; do
        eval "$PRE" >/dev/null 2>&1 || true
        t=$(seconds "$1")
        b=$(echo "if ($t < $b) $t else $b" | bc -l)
    done
    echo "$b"
}

# check live|deleted LIST DIR: compares what a tool saved into DIR with the image's list
# (path<TAB>size<TAB>sha256). live: each listed file looked up by its path, first exactly,
# then ignoring case. deleted: each listed file's sha256 looked for among all files in DIR.
check() {
    python3 - "$@" <<'PY'
import hashlib, os, sys
mode, listing, base = sys.argv[1:4]
want = [line.rstrip('\n').split('\t') for line in open(listing, encoding='utf-8') if line.strip()]

def sha(p):
    h = hashlib.sha256()
    with open(p, 'rb') as f:
        for b in iter(lambda: f.read(1 << 20), b''):
            h.update(b)
    return h.hexdigest()

saved = {}
for d, _, names in os.walk(base):
    for n in names:
        p = os.path.join(d, n)
        saved[os.path.relpath(p, base)] = p
if mode == 'live':
    folded = {}
    for rel, p in saved.items():
        folded.setdefault(rel.casefold(), p)
    exact = named = 0
    for path, size, digest in want:
        rel = path.lstrip('/')
        p = saved.get(rel) or folded.get(rel.casefold())
        if p and sha(p) == digest:
            exact += 1
        if rel in saved:
            named += 1
    print('byte-exact: %d of %d files, names exact: %d (%d files saved)' % (exact, len(want), named, len(saved)))
else:
    digests = {}
    for rel, p in saved.items():
        digests.setdefault(sha(p), set()).add(rel)
    found = [w for w in want if w[2] in digests]
    placed = sum(1 for w in found if w[0].lstrip('/') in digests[w[2]])
    print('%d of %d deleted files byte-exact (by sha256), %d of them under their own path and name (%d files saved)'
          % (len(found), len(want), placed, len(saved)))
PY
}
# The folder a tool's save of Root or Deleted went to: DIR/Root or DIR/Deleted when it made one.
under() { if [ -d "$1/$2" ]; then echo "$1/$2"; else echo "$1"; fi; }

# Listing.
PRE="cat '$img' > /dev/null"
t_mdir=$(best "mdir -/ -a -i '$img' ::/")
t_ls=$(best "$tw ls 0 Root -r")

# Saving the live tree, and checking what each tool saved.
PRE="rm -rf '$out'; mkdir -p '$out'; cat '$img' > /dev/null"
t_mcopy=$(best "mcopy -s -n -i '$img' '::/*' '$out/'")
c_mcopy=$(check live "$img.live.txt" "$out")
t_root=$(best "$tw save 0 Root --to '$out'")
c_root=$(check live "$img.live.txt" "$(under "$out" Root)")

# Saving the deleted files.
t_tsk=$(best "tsk_recover '$img' '$out'")
c_tsk=$(check deleted "$img.deleted.txt" "$out")
t_deleted=$(best "$tw save 0 Deleted --to '$out'")
c_deleted=$(check deleted "$img.deleted.txt" "$(under "$out" Deleted)")
rm -rf "$out"

# The lost-data search against reading the image.
PRE="cat '$img' > /dev/null"
t_cat=$(best "cat '$img' > /dev/null")
t_lost_nofiles=$(best "$tw lost-data 0 --no-files")
t_lost=$(best "$tw lost-data 0")

# What ls --json lists under Root and under Deleted, against the image's size and lists.
sizes() { # FOLDER LIST
    eval "$tw ls 0 $1 -r --json" | python3 -c '
import json, os, sys
folder, listing, image = sys.argv[1:4]
files = total = 0
for line in sys.stdin:
    item = json.loads(line)
    if item.get("kind") == "file":
        files += 1
        total += item.get("size") or 0
want = sum(1 for line in open(listing, encoding="utf-8") if line.strip())
size = os.path.getsize(image)
print("%-8s lists %d files (%d in the image list), %d bytes: %s the image size %d" % (
    folder, files, want, total, "below" if total < size else "NOT below", size))
' "$1" "$2" "$img"
}
s_root=$(sizes Root "$img.live.txt")
s_deleted=$(sizes Deleted "$img.deleted.txt")

ratio() { echo "scale=2; $1 / $2" | bc -l; }
mb=$(du -m --apparent-size "$img" | cut -f1)
echo "image $img"
printf 'ls -r:              tarnwell %6.2fs  mdir -/ -a  %6.2fs  speed ratio %s (target >= 1)\n' "$t_ls" "$t_mdir" "$(ratio "$t_mdir" "$t_ls")"
printf 'save Root:          tarnwell %6.2fs  mcopy -s    %6.2fs  speed ratio %s (target >= 1.3)\n' "$t_root" "$t_mcopy" "$(ratio "$t_mcopy" "$t_root")"
echo "  Root $c_root"
echo "  mcopy -s $c_mcopy"
printf 'save Deleted:       tarnwell %6.2fs  tsk_recover %6.2fs  speed ratio %s (target >= 1)\n' "$t_deleted" "$t_tsk" "$(ratio "$t_tsk" "$t_deleted")"
echo "  tarnwell: $c_deleted"
echo "  tsk_recover: $c_tsk"
printf 'lost-data %5d MiB: tarnwell %6.2fs (%6.0f MiB/s)  cat %6.2fs  ratio to cat %s (target >= 0.5)\n' "$mb" "$t_lost" "$(echo "$mb / $t_lost" | bc -l)" "$t_cat" "$(ratio "$t_cat" "$t_lost")"
printf '  lost-data --no-files: tarnwell %6.2fs  ratio to cat %s\n' "$t_lost_nofiles" "$(ratio "$t_cat" "$t_lost_nofiles")"
echo "ls --json sizes:"
echo "  $s_root"
echo "  $s_deleted"

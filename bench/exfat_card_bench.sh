#!/usr/bin/env bash
# What comes back from an exFAT camera card, against the tools people would otherwise use, in
# one run:
#   - a card image of SIZE MiB made by mkfs.exfat and filled through exfat-fuse to about 70%
#     with real file types: JPEG photos and MP4 videos in DCIM/1xxCANON, WAV recordings, MP3
#     albums, text letters, notes, recipes and accounts with long mixed-case and accented
#     names, written in rounds so the folders grow between the files' data; every file's bytes
#     are its own, so a sha256 names it; then a third of the files deleted, a whole folder
#     tree among them (rm -r)
#   - on that card, Tarnwell's "recover" (deleted files) against tsk_recover: how many of the
#     deleted files come back byte-exact, and how many of those under their whole path
#   - on a copy with mkfs.exfat run over it (a quick format), "recover" (the lost-data
#     search) against PhotoRec's whole-space carving: how many of all the files the card held
#     come back byte-exact, and how many of those under their own name
#   - "recover" on the formatted card, and the lost-data search alone, against reading it with
#     cat, as throughput ratios
# Next to the card, WORKDIR/card-SIZE.files.txt lists every file written,
# status<TAB>path<TAB>size<TAB>sha256 (status live or deleted, path like DCIM/100CANON/IMG_0001.JPG).
# The card, its list and the photos it is made from are kept in WORKDIR and used again.
# Usage: bench/exfat_card_bench.sh [SIZE_MIB] [WORKDIR]   (needs root for losetup and FUSE)
#   SIZE_MIB    default 1024 (a camera card is more like 8192)
#   RUNS        timed runs of Tarnwell and cat, the best counting (default 3)
#   PEER_RUNS   timed runs of tsk_recover and PhotoRec (default 1)
#   TARNWELL_CLI  a built tarnwell-cli to use (default: build the release preset and use its)
set -euo pipefail
cd "$(dirname "$0")/.."
size=${1:-1024}
work=${2:-/tmp/tarnwell-exfat-bench}
runs=${RUNS:-3}
peer_runs=${PEER_RUNS:-1}
mkdir -p "$work"
work=$(cd "$work" && pwd)

missing=()
for t in mkfs.exfat:exfatprogs mount.exfat-fuse:exfat-fuse convert:imagemagick sox:sox lame:lame \
         tsk_recover:sleuthkit photorec:testdisk; do
    command -v "${t%%:*}" >/dev/null 2>&1 || missing+=("${t##*:}")
done
if [ ${#missing[@]} -gt 0 ]; then
    apt-get update -qq && apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi
if [ -n "${TARNWELL_CLI:-}" ]; then
    cli=$(realpath "$TARNWELL_CLI")
else
    bash scripts/build.sh release >/dev/null
    cli=$PWD/build/release/src/cli/tarnwell-cli
fi
export LC_ALL=C.UTF-8
# shellcheck source=bench/timing.sh
. bench/timing.sh

img=$work/card-$size.img
list=$work/card-$size.files.txt
formatted=$work/card-$size-formatted.img
cache=$work/cache
mnt=$work/mnt
loop=

cleanup() {
    if mountpoint -q "$mnt" 2>/dev/null; then
        umount "$mnt" 2>/dev/null || { sleep 1; umount "$mnt" 2>/dev/null; } || true
    fi
    if [ -n "$loop" ]; then losetup -d "$loop" 2>/dev/null || true; fi
}
trap cleanup EXIT

# The pools the card's files are made from, made once: photos (the slow part), recordings
# and songs.
seed() { # KIND INDEX DIR
    local kind=$1 i=$2 dir=$3 n
    n=$(printf %02d "$i")
    case $kind in
    jpg)
        local sizes=(1600x1200 1600x1200 1600x1200 1200x1600 2400x1800 1920x1080)
        convert -size "${sizes[i % 6]}" -seed "$i" plasma: -quality $((86 + i % 10)) "jpg:$dir/photo$n.jpg.part"
        mv "$dir/photo$n.jpg.part" "$dir/photo$n.jpg" ;;
    wav)
        local gens=("pluck 220 pluck 330" "sine 200-2000" "pinknoise" "square 110 synth sine amod 3")
        # shellcheck disable=SC2086
        sox -n -r 44100 -c 2 -b 16 "$dir/take$n.wav" synth $((8 + i * 7 % 30)) ${gens[i % 4]} vol 0.5 ;;
    mp3)
        local gens=("pluck 220 pluck 330 tremolo 4 30" "sine 100-3000" "pinknoise" "triangle 330 synth sine fmod 2")
        local rates=(128 160 192 256)
        # shellcheck disable=SC2086
        sox -V1 -n -r 44100 -c 2 -b 16 -t wav - synth $((60 + i * 37 % 180)) ${gens[i % 4]} vol 0.5 |
            lame --quiet -b "${rates[i % 4]}" - "$dir/song$n.mp3.part"
        mv "$dir/song$n.mp3.part" "$dir/song$n.mp3" ;;
    esac
}
export -f seed
mkdir -p "$cache"
{ for i in $(seq 0 39); do [ -f "$cache/photo$(printf %02d "$i").jpg" ] || echo "jpg $i $cache"; done
  for i in $(seq 0 7); do [ -f "$cache/take$(printf %02d "$i").wav" ] || echo "wav $i $cache"; done
  for i in $(seq 0 9); do [ -f "$cache/song$(printf %02d "$i").mp3" ] || echo "mp3 $i $cache"; done
} | xargs -r -P "$(nproc)" -L 1 bash -c 'seed "$@"' _

if [ ! -f "$img" ] || [ ! -f "$list" ]; then
    echo "making $img ..."
    start=$(date +%s.%N)
    part=$img.part
    rm -f "$img" "$part" "$list"
    truncate -s "${size}M" "$part"
    mkfs.exfat -L CARD "$part" >/dev/null
    loop=$(losetup -f --show "$part")
    mkdir -p "$mnt"
    mount.exfat-fuse "$loop" "$mnt"
    python3 - "$mnt" "$cache" "$((size * 1024 * 1024 * 70 / 100))" "$list.part" "$work/delete.txt" <<'PY'
import hashlib, os, random, struct, sys

mnt, cache, budget, listing, delete_list = sys.argv[1], sys.argv[2], int(sys.argv[3]), sys.argv[4], sys.argv[5]
rng = random.Random(20250611)
MIB = 1 << 20

def pool(prefix):
    return [open(os.path.join(cache, n), 'rb').read() for n in sorted(os.listdir(cache))
            if n.startswith(prefix) and not n.endswith('.part')]

photos, takes, songs = pool('photo'), pool('take'), pool('song')

WORDS = ('the a of and to in for on with by from at as we you our your garden weather letter '
         'holiday mountain river lake village harbour station train ticket bicycle kitchen recipe '
         'butter flour sugar lemon apple bread cheese dinner breakfast market bakery birthday '
         'present family cousin grandmother school teacher lesson piano concert evening morning '
         'quarter budget invoice receipt rent insurance electricity savings account balance '
         'meeting agenda minutes project deadline summary draft review thanks regards sincerely '
         'wonderful lovely quiet rainy sunny walked cooked wrote visited remember promise soon').split()
NAMES = ['Mary', 'Jürgen', 'Zoë', 'Ólafur', 'Chloé', 'Thomas', 'Ingrid', 'Nikolai', 'Amélie', 'Oscar']

def sentence():
    w = rng.choices(WORDS, k=rng.randint(6, 16))
    return ' '.join(w).capitalize() + rng.choice('.!?.')

def prose(n):
    paras = []
    while sum(map(len, paras)) < n:
        paras.append(' '.join(sentence() for _ in range(rng.randint(2, 7))))
    return '\n\n'.join(paras)[:n]

def letter(n, to):
    body = 'Dear %s,\n\n%s\n\nWith love,\n%s\n' % (to, prose(n), rng.choice(NAMES))
    return body.encode()

def notes(n, title):
    lines = ['# ' + title, '']
    while sum(map(len, lines)) < n:
        lines.append('- ' + sentence())
    return ('\n'.join(lines) + '\n').encode()

def recipe(n, title):
    items = ''.join('<li>%d g %s</li>\n' % (rng.randint(5, 500), rng.choice(WORDS)) for _ in range(8))
    page = ('<!DOCTYPE html>\n<html><head><meta charset="utf-8"><title>%s</title></head><body>\n'
            '<h1>%s</h1>\n<ul>\n%s</ul>\n<p>%s</p>\n</body></html>\n' % (title, title, items, prose(n)))
    return page.encode()

def accounts(n, title):
    rows = ['date,description,amount,balance']
    bal = 1000.0
    while sum(map(len, rows)) < n:
        amt = round(rng.uniform(-250, 400), 2)
        bal += amt
        rows.append('2023-%02d-%02d,%s %s,%.2f,%.2f' % (rng.randint(1, 12), rng.randint(1, 28),
                    rng.choice(WORDS), rng.choice(WORDS), amt, bal))
    return ('\n'.join(rows) + '\n').encode()

serial = 0
def tag():
    # A file's own text, of a random length, so the data after it lies at its own offset too.
    global serial
    serial += 1
    return (b'card file %06d ' % serial) + bytes(rng.choice(b'abcdefghijklmnopqrstuvwxyz ') for _ in range(rng.randint(16, 3000)))

def jpeg(data):
    p = 2
    if data[2:4] == b'\xff\xe0':  # after the JFIF segment
        p = 4 + struct.unpack_from('>H', data, 4)[0]
    t = tag()
    return data[:p] + b'\xff\xfe' + struct.pack('>H', len(t) + 2) + t + data[p:]

def box(kind, body):
    return struct.pack('>I', 8 + len(body)) + kind + body

def mp4(n):
    # ftyp, a free box with the file's own text, mdat of random "frames", and a moov box.
    mvhd = box(b'mvhd', bytes(4) + struct.pack('>IIII', 0, 0, 1000, rng.randint(5000, 600000)) + bytes(80))
    head = box(b'ftyp', b'isom' + struct.pack('>I', 512) + b'isomiso2avc1mp41') + box(b'free', tag())
    moov = box(b'moov', mvhd + box(b'udta', tag()))
    return head + box(b'mdat', rng.randbytes(max(0, n - len(head) - len(moov) - 8))) + moov

def wav(data):
    # Every copy gets a comment chunk of its own, before the data chunk of the recording.
    t = tag()
    t += b'\x00' * (2 - len(t) % 2)
    info = b'INFOICMT' + struct.pack('<I', len(t)) + t
    pos = 12
    while pos + 8 <= len(data) and data[pos:pos + 4] != b'data':
        pos += 8 + struct.unpack_from('<I', data, pos + 4)[0]
    body = data[8:pos] + b'LIST' + struct.pack('<I', len(info)) + info + data[pos:]
    return b'RIFF' + struct.pack('<I', len(body)) + body

def mp3(data, title):
    def frame(fid, content):
        return fid + struct.pack('>I', len(content)) + b'\x00\x00' + content
    frames = frame(b'TIT2', b'\x01' + title.encode('utf-16')) + frame(b'COMM', b'\x00eng\x00' + tag())
    n = len(frames)
    size = bytes([(n >> 21) & 127, (n >> 14) & 127, (n >> 7) & 127, n & 127])
    return b'ID3\x03\x00\x00' + size + frames + data

# The plan: folder -> list of (name, maker); makers return the file's bytes.
plan = {}
used = 0
def add(folder, name, make, est):
    global used
    # A name met again in its folder would write over the first file: it gets a number.
    taken = {n for n, _ in plan.get(folder, [])}
    stem, dot, ext = name.rpartition('.')
    k = 2
    while name in taken:
        name = '%s (%d).%s' % (stem, k, ext) if dot else '%s (%d)' % (name, k)
        k += 1
    plan.setdefault(folder, []).append((name, make))
    used += est

scale = budget / (700 * MIB)
for i in range(max(12, int(40 * scale))):
    to = rng.choice(NAMES)
    add('Documents/Letters', 'Letter to %s %02d.txt' % (to, i + 1),
        lambda n=int(1500 * 40 ** rng.random()), to=to: letter(n, to), 0)
for i in range(max(12, int(40 * scale))):
    add('Documents/Notes', 'Meeting notes 2023-%02d-%02d.md' % (i % 12 + 1, i % 28 + 1),
        lambda n=int(800 * 60 ** rng.random()), i=i: notes(n, 'Meeting %d' % (i + 1)), 0)
for i, dish in enumerate(['Café Lemon Cake', 'Grandmother\'s Apple Pie', 'Rye Bread', 'Crème Brûlée',
                          'Harbour Fish Stew', 'Birthday Chocolate Cake', 'Pickled Cucumbers']):
    add('Documents/Recipes', dish + '.html', lambda n=int(2000 * 20 ** rng.random()), d=dish: recipe(n, d), 0)
for i in range(max(4, int(12 * scale))):
    add('Documents/Accounts', 'Budget %d Q%d.csv' % (2020 + i // 4, i % 4 + 1),
        lambda n=int(3000 * 30 ** rng.random()), i=i: accounts(n, str(i)), 0)
for i in range(max(6, int(24 * scale))):
    k = rng.randrange(len(songs))
    title = rng.choice(['Morning', 'Harbour', 'Lights', 'Road', 'Rain', 'Evening']) + ' ' + rng.choice(['Song', 'Waltz', 'Dance', 'Blues'])
    album = 'MUSIC/Road Trip Mix' if i % 2 else 'MUSIC/Ólafur Arnalds - Live'
    add(album, '%02d - %s.mp3' % (i // 2 + 1, title), lambda k=k, t=title: mp3(songs[k], t), len(songs[k]))
for i in range(max(4, int(16 * scale))):
    k = rng.randrange(len(takes))
    add('RECORD', 'REC_%04d.WAV' % (i + 1), lambda k=k: wav(takes[k]), len(takes[k]))
trips = {'Trips/2023 Alps': 'Alps day', 'Trips/2022 Lake District': 'Lake District'}
for folder, stem in trips.items():
    for i in range(max(8, int(24 * scale))):
        k = rng.randrange(len(photos))
        add(folder, '%s %d - %03d.jpg' % (stem, i // 8 + 1, i + 1), lambda k=k: jpeg(photos[k]), len(photos[k]))
    add(folder, 'Itinerary and packing list.txt', lambda n=rng.randint(2000, 20000): notes(n, 'Itinerary'), 0)
videos = int(0.25 * budget)
n = 1
while videos > 0:
    s = int(6 * MIB * 7 ** rng.random())
    add('DCIM/1%02dCANON' % (n % 3), 'MVI_%04d.MP4' % (9000 + n), lambda s=s: mp4(s), s)
    videos -= s
    n += 1
# The photos numbered on, a camera's folder taking the next third of them when one is full.
mean = sum(map(len, photos)) / len(photos) + 1600
count = max(3, int((budget - used) / mean))
n = 1
while used < budget:
    k = rng.randrange(len(photos))
    add('DCIM/1%02dCANON' % min(2, 3 * (n - 1) // count), 'IMG_%04d.JPG' % n,
        lambda k=k: jpeg(photos[k]), len(photos[k]) + 1600)
    n += 1

# Written in rounds, a slice of every folder in each, so the folders grow between the data.
files = []
for folder in plan:
    os.makedirs(os.path.join(mnt, folder), exist_ok=True)
ROUNDS = 4
for r in range(ROUNDS):
    for folder in rng.sample(sorted(plan), len(plan)):
        items = plan[folder]
        for name, make in items[r * len(items) // ROUNDS:(r + 1) * len(items) // ROUNDS]:
            data = make()
            path = folder + '/' + name
            with open(os.path.join(mnt, path), 'wb') as f:
                f.write(data)
            files.append([path, len(data), hashlib.sha256(data).hexdigest()])

# A third deleted: the Trips tree (rm -r), and files picked at random elsewhere.
gone = {p for p, _, _ in files if p.startswith('Trips/')}
rest = sorted(p for p, _, _ in files if p not in gone)
pick = set(rng.sample(rest, max(0, round(len(files) / 3) - len(gone))))
with open(delete_list, 'wb') as f:
    for p in sorted(pick):
        f.write(p.encode() + b'\0')
with open(listing, 'w', encoding='utf-8') as f:
    for p, n, h in sorted(files):
        f.write('%s\t%s\t%d\t%s\n' % ('deleted' if p in gone or p in pick else 'live', p, n, h))
total = sum(n for _, n, _ in files)
print('written:  %d files, %d MiB in %d folders' % (len(files), total // MIB, len(plan)))
print('deleting: %d files, %d of them in Trips (rm -r)' % (len(gone) + len(pick), len(gone)))
PY
    sync
    df -m "$mnt" | awk 'NR == 2 { printf "card:     %d of %d MiB used\n", $3, $2 }'
    (cd "$mnt" && xargs -0 rm -f -- < "$work/delete.txt" && rm -r Trips)
    sync
    umount "$mnt"
    losetup -d "$loop"
    loop=
    rm -f "$work/delete.txt"
    mv "$list.part" "$list"
    mv "$part" "$img"
    echo "made in $(printf '%.0f' "$(echo "$(date +%s.%N) - $start" | bc -l)") s"
fi
grep -P '^deleted\t' "$list" > "$work/deleted.txt"
rm -f "$formatted"
cp --sparse=always "$img" "$formatted"
mkfs.exfat -L CARD "$formatted" >/dev/null

# score LIST DIR PREFIX FOUND: how many files of LIST (status, path, size, sha256) come back
# byte-exact anywhere under DIR, how many of those under their own name, and how many at
# their own path under DIR/PREFIX, as "EXACT COUNT NAMED PATHED"; the ones that came back are
# written to FOUND.
score() {
    python3 - "$@" <<'PY'
import hashlib, os, sys
listing, base, prefix, found_list = sys.argv[1:5]
want = [line.rstrip('\n').split('\t') for line in open(listing, encoding='utf-8')]
got = {}
for d, _, names in os.walk(base):
    for n in names:
        p = os.path.join(d, n)
        if os.path.islink(p) or os.path.getsize(p) > 1 << 30:
            continue
        h = hashlib.sha256()
        with open(p, 'rb') as f:
            for block in iter(lambda: f.read(1 << 20), b''):
                h.update(block)
        got.setdefault(h.hexdigest(), []).append(os.path.relpath(p, base))
top = os.path.normpath(prefix) if prefix else ''
exact = named = pathed = 0
with open(found_list, 'w', encoding='utf-8') as out:
    for status, path, size, digest in want:
        g = got.get(digest)
        if not g:
            continue
        exact += 1
        out.write('%s\t%s\n' % (path, size))
        named += any(os.path.basename(x) == os.path.basename(path) for x in g)
        pathed += any(x == os.path.join(top, path) if top else x == path for x in g)
print(exact, len(want), named, pathed)
PY
}

# by_type LABEL LIST FOUND...: per file type, how many of LIST each FOUND holds.
by_type() {
    python3 - "$@" <<'PY'
import collections, sys
ext = lambda p: p.rsplit('.', 1)[-1].upper()
want = collections.Counter(ext(l.split('\t')[1]) for l in open(sys.argv[2], encoding='utf-8'))
found = [collections.Counter(ext(l.split('\t')[0]) for l in open(f, encoding='utf-8')) for f in sys.argv[3:]]
print('  by type (%s of all): ' % sys.argv[1] + ', '.join('%s %s of %d' % (e, '/'.join(str(c[e]) for c in found), n) for e, n in sorted(want.items())))
PY
}

# missed FOUND_A FOUND_B: the files of FOUND_B that FOUND_A lacks, with their sizes.
missed() {
    python3 - "$@" <<'PY'
import sys
a = {l.split('\t')[0] for l in open(sys.argv[1], encoding='utf-8')}
b = [l.rstrip('\n').split('\t') for l in open(sys.argv[2], encoding='utf-8')]
gone = [(p, int(s)) for p, s in b if p not in a]
for p, s in gone[:20]:
    print('    %10d  %s' % (s, p))
if len(gone) > 20:
    print('    ... and %d more' % (len(gone) - 20))
PY
}

mb=$(( $(stat -c %s "$formatted") / 1024 / 1024 ))
files=$(wc -l < "$list")
deleted=$(wc -l < "$work/deleted.txt")
tw() { echo "'$cli' --quiet --no-system-devices --image '$1' recover 0 --to '$2' --report none"; }

echo "== the card as it was: $deleted of $files files deleted ($mb MiB; RUNS=$runs, PEER_RUNS=$peer_runs)"
PRE="rm -rf '$work/tw'; cat '$img' > /dev/null"
read -r t_tw peak_tw < <(best_with_peak "$runs" sh -c "$(tw "$img" "$work/tw")")
PRE="rm -rf '$work/tsk'; cat '$img' > /dev/null"
read -r t_tsk peak_tsk < <(best_with_peak "$peer_runs" tsk_recover "$img" "$work/tsk")
read -r e_tw n_tw _ p_tw < <(score "$work/deleted.txt" "$work/tw" 0/Deleted "$work/tw.found")
read -r e_tsk n_tsk _ p_tsk < <(score "$work/deleted.txt" "$work/tsk" "" "$work/tsk.found")
printf '                   byte-exact   at their path     time   peak memory\n'
printf 'Tarnwell recover  %5d of %-5d  %5d          %7.2fs  %7d KiB\n' "$e_tw" "$n_tw" "$p_tw" "$t_tw" "$peak_tw"
printf 'tsk_recover       %5d of %-5d  %5d          %7.2fs  %7d KiB\n' "$e_tsk" "$n_tsk" "$p_tsk" "$t_tsk" "$peak_tsk"
by_type Tarnwell/tsk_recover "$work/deleted.txt" "$work/tw.found" "$work/tsk.found"
if [ "$(missed "$work/tw.found" "$work/tsk.found" | wc -l)" -gt 0 ]; then
    echo "  byte-exact from tsk_recover, not from Tarnwell:"
    missed "$work/tw.found" "$work/tsk.found"
fi

echo "== the card after mkfs.exfat over it: the $files files it held before"
PRE="cat '$formatted' > /dev/null"
read -r t_cat _ < <(best_with_peak "$runs" sh -c "cat '$formatted' > /dev/null")
read -r t_search _ < <(best_with_peak "$runs" "$cli" --quiet --no-system-devices --image "$formatted" lost-data 0)
PRE="rm -rf '$work/tw'; cat '$formatted' > /dev/null"
read -r t_lost peak_lost < <(best_with_peak "$runs" sh -c "$(tw "$formatted" "$work/tw")")
# shellcheck disable=SC2034  # read by best_with_peak
PRE="rm -rf '$work/photorec'; mkdir -p '$work/photorec'; cat '$formatted' > /dev/null"
read -r t_pr peak_pr < <(best_with_peak "$peer_runs" sh -c "cd '$work/photorec' && exec photorec /log /d '$work/photorec/recup' /cmd '$formatted' partition_none,fileopt,everything,enable,wholespace,search")
read -r e_tw n_tw m_tw _ < <(score "$list" "$work/tw" "" "$work/tw.found")
read -r e_pr n_pr m_pr _ < <(score "$list" "$work/photorec" "" "$work/photorec.found")
printf '                   byte-exact   named             time   peak memory   saved\n'
printf 'Tarnwell recover  %5d of %-5d  %5d          %7.2fs  %7d KiB  %6s\n' "$e_tw" "$n_tw" "$m_tw" "$t_lost" "$peak_lost" "$(du -sh "$work/tw" | cut -f1)"
printf 'PhotoRec          %5d of %-5d  %5d          %7.2fs  %7d KiB  %6s\n' "$e_pr" "$n_pr" "$m_pr" "$t_pr" "$peak_pr" "$(du -sh "$work/photorec" | cut -f1)"
by_type Tarnwell/PhotoRec "$list" "$work/tw.found" "$work/photorec.found"
printf 'cat %d MiB %.2fs (%.0f MiB/s); recover %.2fs (%.0f MiB/s): %.2f of cat'"'"'s throughput\n' \
    "$mb" "$t_cat" "$(echo "$mb / $t_cat" | bc -l)" "$t_lost" "$(echo "$mb / $t_lost" | bc -l)" "$(echo "$t_cat / $t_lost" | bc -l)"
printf 'the lost-data search alone (nothing saved) %.2fs (%.0f MiB/s): %.2f of cat'"'"'s throughput\n' \
    "$t_search" "$(echo "$mb / $t_search" | bc -l)" "$(echo "$t_cat / $t_search" | bc -l)"

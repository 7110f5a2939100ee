#!/usr/bin/env bash
# Makes a 2 GiB FAT32 image with 4 KiB clusters, written only by the real tools (mkfs.fat, mtools),
# as the test bed that bench/correctness_bench.sh compares Tarnwell on:
#   - about 80% full at its fullest, of real file types: JPEG and PNG (ImageMagick), ZIP (zip),
#     plain text, WAV (sox) and MP3 (lame); every file's bytes are its own, so a sha256 names it
#   - folders of a few hundred files, nested two and three deep, with long mixed-case names,
#     Chinese names, upper-case 8.3 names and all-lower-case 8.3 names (which mtools stores as
#     8.3 entries with the lower-case flags and no long name)
#   - filled in rounds, so the folders grow into directories of several clusters that lie
#     between the files' data
#   - some live files in many fragments: spacer files are written between small keepers, the
#     spacers are deleted, and larger files are written into the gaps
#   - then a third of the files deleted with mdel, and two folder trees with mdeltree; nothing
#     is written after that, so every deleted file's data is still on the volume
# Next to the image it writes, one line a file, path<TAB>size<TAB>sha256, paths like /DIR/SUB/name:
#   OUT.live.txt         the live files
#   OUT.deleted.txt      the deleted files, as they were before they were deleted
#   OUT.overwritten.txt  the deleted spacers, whose clusters the fragmented files took over
# Usage: bench/make_fat32_image.sh OUT.img   (replaces OUT.img and its lists)
set -euo pipefail
out=${1:?usage: bench/make_fat32_image.sh OUT.img}
start=$(date +%s.%N)

missing=()
for p in mtools dosfstools zip sox lame imagemagick; do dpkg -s "$p" >/dev/null 2>&1 || missing+=("$p"); done
if [ ${#missing[@]} -gt 0 ]; then
    apt-get update -qq && apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi
export MTOOLS_SKIP_CHECK=1 LC_ALL=C.UTF-8

mkdir -p "$(dirname "$out")"
tmp=$(mktemp -d "${TMPDIR:-/tmp}/tarnwell-fat32.XXXXXX")
trap 'rm -rf "$tmp"' EXIT
export seeds=$tmp/seeds
mkdir -p "$seeds"/{jpg,png,wav,mp3}

# A pool of distinct seed files per type; every file on the image is a seed with its own
# metadata put in (a JPEG comment, a PNG text chunk, a WAV LIST chunk, an ID3 tag), so its
# bytes are its own and the format stays valid. ZIP and text files are all made one by one.
seed() { # KIND INDEX
    local kind=$1 i=$2 n
    n=$(printf %02d "$i")
    case $kind in
    jpg)
        local sizes=(800x600 1024x768 1280x960 1600x1200 2048x1536 2592x1944 960x1280 1200x1600 1920x1080 1440x1080 3000x2000 640x480)
        local s=${sizes[i % 12]} w h
        w=${s%x*}; h=${s#*x}
        convert -seed "$i" -size $((w / 2))x$((h / 2)) plasma: -resize "${w}x${h}!" \
            -attenuate "0.$((25 + i * 13 % 25))" +noise Gaussian -quality $((84 + i * 5 % 12)) "$seeds/jpg/photo$n.jpg" ;;
    png)
        local sizes=(400x300 640x480 800x600 1024x768 1280x960 600x800)
        convert -seed "$((100 + i))" -size "${sizes[i % 6]}" plasma: -depth 8 "$seeds/png/scan$n.png" ;;
    wav) # all 44.1 kHz 16-bit stereo, so the long ones can be put together from them
        local gens=("pinknoise" "pluck 220 pluck 330" "sine 200-2000" "brownnoise synth sine mix 440" "square 110 synth sine amod 3")
        # shellcheck disable=SC2086
        sox -n -r 44100 -c 2 -b 16 "$seeds/wav/take$n.wav" synth $((3 + i * 7 % 23)) ${gens[i % 5]} vol 0.5 ;;
    mp3)
        local gens=("pluck 220 pluck 330 tremolo 4 30" "sine 100-3000" "pinknoise" "triangle 330 synth sine fmod 2")
        local rates=(128 160 192 256)
        # shellcheck disable=SC2086
        sox -V1 -n -r 44100 -c 2 -b 16 -t wav - synth $((20 + i * 37 % 130)) ${gens[i % 4]} vol 0.5 |
            lame --quiet -b "${rates[i % 4]}" - "$seeds/mp3/track$n.mp3" ;;
    esac
}
export -f seed
{ for i in $(seq 0 35); do echo "jpg $i"; done
  for i in $(seq 0 23); do echo "mp3 $i"; echo "png $i"; echo "wav $i"; done
} | xargs -P "$(nproc)" -L 1 bash -c 'seed "$@"' _
echo "seed files made in $(echo "$(date +%s.%N) - $start" | bc -l | cut -c1-5) s"

part=$out.part
rm -f "$out" "$part" "$out".{live,deleted,overwritten}.txt
mkfs.fat -C -F 32 -s 8 -n TARNWELL "$part" $((2 * 1024 * 1024)) >/dev/null

cat > "$tmp/populate.py" <<'PY'
import base64, hashlib, os, random, struct, subprocess, sys, zlib

img, tmp = sys.argv[1], sys.argv[2]
seeds, stage, pool = (os.path.join(tmp, d) for d in ('seeds', 'stage', 'pool'))
rng = random.Random(20241212)
env = dict(os.environ, MTOOLS_SKIP_CHECK='1', LC_ALL='C.UTF-8')

def run(*args):
    subprocess.run(args, check=True, env=env, stdout=subprocess.DEVNULL)

def batches(items, n=150):
    return (items[k:k + n] for k in range(0, len(items), n))

# The volume's geometry, from its boot sector.
with open(img, 'rb') as f:
    boot = f.read(512)
bps, = struct.unpack_from('<H', boot, 11)
reserved, = struct.unpack_from('<H', boot, 14)
total, = struct.unpack_from('<I', boot, 32)
fatsz, = struct.unpack_from('<I', boot, 36)
fsinfo, = struct.unpack_from('<H', boot, 48)
cluster = bps * boot[13]
clusters = (total - reserved - boot[16] * fatsz) * bps // cluster

def on_disk(size):
    return -(-size // cluster) * cluster

def fsinfo_free():
    with open(img, 'rb') as f:
        f.seek(fsinfo * bps + 0x1e8)
        return struct.unpack('<I', f.read(4))[0]

def forget_next_free():
    # mtools looks for a free cluster from FSInfo's next-free hint on; with the hint
    # "unknown" it starts at the beginning of the volume and takes the first free ones.
    with open(img, 'r+b') as f:
        f.seek(fsinfo * bps + 0x1ec)
        f.write(b'\xff\xff\xff\xff')

def load(kind):
    d = os.path.join(seeds, kind)
    return [open(os.path.join(d, n), 'rb').read() for n in sorted(os.listdir(d))]

seed = {k: load(k) for k in ('jpg', 'png', 'wav', 'mp3')}

WORDS = ('the a of and to in for on with by from at as quarter revenue budget plan meeting notes '
         'review project team customer order invoice shipment delivery report summary draft final '
         'version update schedule holiday photo travel beach mountain city river music album track '
         'recording archive backup folder drive disk cluster sector volume file name date time week '
         'month year north south east west figure table chart total net gross cost price margin sales '
         'growth forecast risk action owner status open closed done pending approved rejected '
         'letter scan page copy original signed received sent reply thanks regards dear sincerely').split()

def text(n, title):
    words = rng.choices(WORDS, k=n // 6 + 16)
    lines = [title, '=' * 40, '']
    lines += ['%04d  ' % (j // 12 + 1) + ' '.join(words[j:j + 12]) for j in range(0, len(words), 12)]
    return ('\n'.join(lines) + '\n').encode()[:max(n, 1)]

serial = 0
def tag():
    # A file's own text: its number and a random run of printable bytes of random length,
    # so the original picture's data after it also sits at a different offset in every file.
    global serial
    serial += 1
    n = rng.randint(64, 6000)
    return b'Tarnwell test file %06d ' % serial + base64.b64encode(rng.randbytes(n))[:n]

def jpeg(data, t):
    p = 2
    if data[2:4] == b'\xff\xe0':  # after the JFIF segment
        p = 4 + struct.unpack_from('>H', data, 4)[0]
    t = t[:65533]
    return data[:p] + b'\xff\xfe' + struct.pack('>H', len(t) + 2) + t + data[p:]

def png(data, t):
    body = b'tEXtComment\x00' + t
    chunk = struct.pack('>I', len(body) - 4) + body + struct.pack('>I', zlib.crc32(body))
    return data[:33] + chunk + data[33:]  # after IHDR

def wav_parts(data):
    pos, fmt, pcm = 12, None, None
    while pos + 8 <= len(data):
        cid, (n,) = data[pos:pos + 4], struct.unpack_from('<I', data, pos + 4)
        if cid == b'fmt ':
            fmt = data[pos:pos + 8 + n]
        elif cid == b'data':
            pcm = data[pos + 8:pos + 8 + n]
        pos += 8 + n + (n & 1)
    return fmt, pcm

wav_seed = [wav_parts(d) for d in seed['wav']]

def wav(fmt, pcm, t):
    t += b'\x00' * (2 - len(t) % 2)
    info = b'INFOICMT' + struct.pack('<I', len(t)) + t
    body = (b'WAVE' + fmt + b'LIST' + struct.pack('<I', len(info)) + info +
            b'data' + struct.pack('<I', len(pcm)) + pcm + b'\x00' * (len(pcm) & 1))
    return b'RIFF' + struct.pack('<I', len(body)) + body

def mp3(data, title, t):
    def frame(fid, content):
        return fid + struct.pack('>I', len(content)) + b'\x00\x00' + content
    frames = frame(b'TIT2', b'\x01' + title.encode('utf-16')) + frame(b'COMM', b'\x00eng\x00' + t)
    n = len(frames)
    size = bytes([(n >> 21) & 127, (n >> 14) & 127, (n >> 7) & 127, n & 127])
    return b'ID3\x03\x00\x00' + size + frames + data

# Members for the ZIP files: the smaller photos and scans, and some documents.
os.makedirs(pool, exist_ok=True)
members = []
for kind, prefix in (('jpg', 'photo'), ('png', 'scan')):
    for k, d in enumerate(seed[kind]):
        if len(d) <= 1_500_000:
            p = os.path.join(pool, '%s%02d.%s' % (prefix, k, kind))
            open(p, 'wb').write(d)
            members.append((p, len(d)))
for k in range(30):
    p = os.path.join(pool, 'document%02d.txt' % k)
    d = text(rng.randint(5_000, 300_000), 'Document %d' % k)
    open(p, 'wb').write(d)
    members.append((p, len(d) // 3))  # about what it deflates to

def zip_plan(lo, hi):
    want = int(lo * (hi / lo) ** rng.random())
    chosen, est = [], 0
    for p, n in rng.sample(members, len(members)):
        if est >= want:
            break
        chosen.append(p)
        est += n
    return chosen, est

# name(i) -> file name; kinds cycle over the files; text files get sizes in [lo, hi]
def folder(path, kinds, name, nominal, lo=1_000, hi=60_000, gone=False):
    return dict(path=path, kinds=kinds.split(), name=name, nominal=nominal, lo=lo, hi=hi,
                gone=gone, files=[])

FOLDERS = [
    folder('/Photos/Holiday 2019', 'jpg', 'Holiday Photo {:04d}.jpg', 260),
    folder('/Photos/Holiday 2019/Beach Day', 'jpg', 'Beach Day at Sunset {:04d}.jpg', 140),
    folder('/Photos/照片', 'jpg', '照片 {:04d}.jpg', 180),
    folder('/Photos/Scans', 'png', 'Scan of Letter {:04d}.png', 160),
    folder('/DCIM/100CANON', 'jpg', 'IMG_{:04d}.JPG', 300),
    folder('/Music/Live Recordings', 'wav', 'Live Recording {:04d}.wav', 90),
    folder('/Music/Albums/Road Trip Mix', 'mp3', 'Track {:04d} - Road Trip.mp3', 200),
    folder('/Music/音乐', 'mp3', '音乐 {:04d}.mp3', 100),
    folder('/Documents/Reports', 'txt', 'Quarterly Report {:04d}.txt', 300, 2_000, 120_000),
    folder('/Documents/文档', 'txt', '文档 {:04d}.txt', 120, 1_000, 60_000),
    folder('/Documents/Archives', 'zip', 'Project Archive {:04d}.zip', 120),
    folder('/notes', 'txt', 'note{:04d}.txt', 250, 300, 8_000),
    folder('/notes/pics', 'png', 'pic{:05d}.png', 80),
    folder('/BACKUP', 'zip', 'ARC{:05d}.ZIP', 80),
    folder('/BACKUP/DOCS', 'txt', 'DOC{:05d}.TXT', 200, 1_000, 40_000),
    folder('/Old Backups', 'txt', 'Backup Log {:04d}.txt', 40, 1_000, 30_000, gone=True),
    folder('/Old Backups/2018', 'zip', 'Backup Set {:04d}.zip', 60, gone=True),
    folder('/Old Backups/2018/Trip Photos', 'jpg', 'Trip Photo {:04d}.jpg', 150, gone=True),
    folder('/Temp Downloads', 'mp3 png txt zip jpg', 'Download {:04d}', 100, gone=True),
]
DELTREE = ['/Old Backups', '/Temp Downloads']
EXT = dict(jpg='.jpg', png='.png', wav='.wav', mp3='.mp3', zip='.zip', txt='.txt')

def plan(f):
    # One more file for folder f: what it is made of, and about how big it will be.
    i = len(f['files']) + 1
    kind = f['kinds'][(i - 1) % len(f['kinds'])]
    name = f['name'].format(i) + (EXT[kind] if len(f['kinds']) > 1 else '')
    e = dict(folder=f['path'], name=name, kind=kind)
    if kind == 'txt':
        e['size'] = int(f['lo'] * (f['hi'] / f['lo']) ** rng.random())
        est = e['size']
    elif kind == 'zip':
        e['members'], est = zip_plan(100_000, 4_000_000)
    else:
        e['seed'] = rng.randrange(len(seed[kind]))
        est = len(seed[kind][e['seed']]) + 3_000
    f['files'].append(e)
    return on_disk(est)

# The fragmented files: spacers between keepers, the spacers deleted, then these written.
GROUPS = [
    dict(after_round=1, path='/Music/Live Recordings', n=60, spacer=(60_000, 600_000), spacer_name='~WRL{:04d}.TMP',
         keeper='Take Notes {:04d}.txt', kind='wav', filler=(1_000_000, 4_000_000), filler_name='Long Take {:04d}.wav'),
    dict(after_round=3, path='/Documents/Archives', n=50, spacer=(40_000, 400_000), spacer_name='~ARC{:04d}.TMP',
         keeper='Meeting Minutes {:04d}.txt', kind='zip', filler=(500_000, 3_000_000), filler_name='Full Project Archive {:04d}.zip'),
]

# Fill to about 80% of the clusters: text folders get their nominal count, the others grow
# together in proportion to theirs until the bytes run out.
budget = int(0.80 * clusters * cluster)
for g in GROUPS:
    budget -= g['n'] * (on_disk(g['spacer'][1]) // 2 + 2 * cluster) + on_disk(g['filler'][1])
media = []
for f in FOLDERS:
    if f['kinds'] == ['txt']:
        while len(f['files']) < f['nominal']:
            budget -= plan(f)
    else:
        media.append(f)
while budget > 0:
    f = min(media, key=lambda f: len(f['files']) / f['nominal'])
    budget -= plan(f)

live, deleted, overwritten = {}, {}, {}

def make(e):
    # Writes a file of the plan into the stage folder; returns its path there.
    d = os.path.join(stage, e['folder'].lstrip('/'))
    os.makedirs(d, exist_ok=True)
    p = os.path.join(d, e['name'])
    kind = e['kind']
    if kind == 'zip':
        readme = os.path.join(tmp, 'readme.txt')
        open(readme, 'wb').write(tag() + b'\n' + text(rng.randint(500, 20_000), e['name']))
        if os.path.exists(p):
            os.remove(p)
        run('zip', '-q', '-j', '-X', '-n', '.jpg:.png', p, readme, *e['members'])
        data = open(p, 'rb').read()
    else:
        if kind == 'txt':
            data = text(e['size'], e['name'])
        elif kind == 'jpg':
            data = jpeg(seed['jpg'][e['seed']], tag())
        elif kind == 'png':
            data = png(seed['png'][e['seed']], tag())
        elif kind == 'wav':
            fmt, pcm = e['pcm'] if 'pcm' in e else wav_seed[e['seed']]
            data = wav(fmt, pcm, tag())
        elif kind == 'mp3':
            data = mp3(seed['mp3'][e['seed']], e['name'], tag())
        elif kind == 'raw':
            data = rng.randbytes(e['size'])
        open(p, 'wb').write(data)
    e['bytes'] = len(data)
    e['sha'] = hashlib.sha256(data).hexdigest()
    live[e['folder'] + '/' + e['name']] = e
    return p

def copy_in(entries, folder_path):
    paths = [make(e) for e in entries]
    run('mcopy', '-i', img, *paths, '::' + folder_path + '/')
    for p in paths:
        os.remove(p)

def fragment(g):
    spacers = []
    seq = []
    for i in range(1, g['n'] + 1):
        s = dict(folder=g['path'], name=g['spacer_name'].format(i), kind='raw', size=rng.randint(*g['spacer']))
        k = dict(folder=g['path'], name=g['keeper'].format(i), kind='txt', size=rng.randint(1_000, 12_000), keep=True)
        spacers.append(s)
        seq += [s, k]
    copy_in(seq, g['path'])  # in this order, one after the other on the volume
    run('mdel', '-i', img, *['::' + g['path'] + '/' + s['name'] for s in spacers])
    gap = sum(on_disk(s['bytes']) for s in spacers)
    for s in spacers:
        overwritten[s['folder'] + '/' + s['name']] = live.pop(s['folder'] + '/' + s['name'])
    fillers, filled = [], 0
    while filled < gap:
        want = rng.randint(*g['filler'])
        e = dict(folder=g['path'], name=g['filler_name'].format(len(fillers) + 1), kind=g['kind'], keep=True)
        if g['kind'] == 'wav':  # one long recording, put together from the seeds
            fmt, pcm = wav_seed[0][0], b''
            while len(pcm) < want:
                pcm += wav_seed[rng.randrange(len(wav_seed))][1]
            e['pcm'] = (fmt, pcm[:want - want % 4])
            filled += on_disk(want)
        else:
            chosen, est = [], 0
            for p, n in rng.sample(members, len(members)):
                if est >= want:
                    break
                chosen.append(p)
                est += n
            e['members'] = chosen
            filled += on_disk(est)
        fillers.append(e)
    forget_next_free()
    copy_in(fillers, g['path'])

# The folders first, then the files in rounds, a slice of every folder in each round.
made = set()
for f in FOLDERS:
    parts = f['path'].split('/')[1:]
    for k in range(1, len(parts) + 1):
        d = '/' + '/'.join(parts[:k])
        if d not in made:
            run('mmd', '-i', img, '::' + d)
            made.add(d)
ROUNDS = 5
for r in range(ROUNDS):
    for f in rng.sample(FOLDERS, len(FOLDERS)):
        n = len(f['files'])
        part = f['files'][r * n // ROUNDS:(r + 1) * n // ROUNDS]
        if part:
            copy_in(part, f['path'])
    for g in GROUPS:
        if g['after_round'] == r:
            fragment(g)
used = clusters - fsinfo_free()

# A third of the files deleted: the two folder trees, and files picked at random elsewhere.
gone = [p for p in live if any(p.startswith(d + '/') for d in DELTREE)]
want = max(0, round(len(live) / 3) - len(gone))
pick = rng.sample(sorted(p for p in live if p not in gone and not live[p].get('keep')), want)
for b in batches(pick):
    run('mdel', '-i', img, *['::' + p for p in b])
for d in DELTREE:
    run('mdeltree', '-i', img, '::' + d)
for p in pick + gone:
    deleted[p] = live.pop(p)

def write_list(name, entries):
    with open(os.path.join(tmp, name), 'w', encoding='utf-8') as f:
        for p in sorted(entries):
            f.write('%s\t%d\t%s\n' % (p, entries[p]['bytes'], entries[p]['sha']))

write_list('live.txt', live)
write_list('deleted.txt', deleted)
write_list('overwritten.txt', overwritten)

# How many pieces each live file and folder lies in, from mshowfat's cluster ranges.
def pieces(paths):
    out = []
    for b in batches(paths, 100):
        r = subprocess.run(['mshowfat', '-i', img, *['::' + p for p in b]], env=env,
                           capture_output=True, text=True, check=True)
        out += [line.count('<') for line in r.stdout.splitlines() if line.startswith('::')]
    return out

file_pieces = pieces(sorted(live))
dirs = sorted({f['path'] for f in FOLDERS if not f['gone']})
dir_pieces = pieces(dirs)
fragmented = [n for n in file_pieces if n > 1]
gib = 1024 ** 3
print('volume:      %d clusters of %d bytes, %d used at the fullest (%.0f%%)' % (clusters, cluster, used, 100 * used / clusters))
print('live:        %d files, %d bytes (%.2f GiB)' % (len(live), sum(e['bytes'] for e in live.values()),
                                                     sum(e['bytes'] for e in live.values()) / gib))
print('deleted:     %d files, %d bytes (%.2f GiB); %d by mdel, %d in the deleted trees %s' % (
    len(deleted), sum(e['bytes'] for e in deleted.values()), sum(e['bytes'] for e in deleted.values()) / gib,
    len(pick), len(gone), ', '.join(DELTREE)))
print('overwritten: %d deleted spacer files, their clusters reused' % len(overwritten))
print('fragmented:  %d live files (up to %d pieces, %d pieces in all); %d of %d live folders' % (
    len(fragmented), max(fragmented, default=1), sum(fragmented), sum(1 for n in dir_pieces if n > 1), len(dirs)))
PY
python3 "$tmp/populate.py" "$part" "$tmp"

if ! fsck=$(fsck.fat -n "$part" 2>&1) || [ "$(echo "$fsck" | wc -l)" -ne 2 ]; then
    echo "$fsck" >&2
    echo "fsck.fat found faults in $part" >&2
    exit 1
fi
fsck=${fsck##*$'\n'}
echo "fsck.fat -n: clean, ${fsck#*: }"
for l in live deleted overwritten; do mv "$tmp/$l.txt" "$out.$l.txt"; done
mv "$part" "$out"
echo "made $out and its lists in $(echo "$(date +%s.%N) - $start" | bc -l | cut -c1-5) s"

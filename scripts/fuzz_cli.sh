#!/usr/bin/env bash
# Mutation fuzzing of the whole command line: fuzz_cli.sh SECONDS
# Small images made by the real tools (a FAT12 floppy, a FAT16 and a FAT32 volume, a
# partitioned disk; files written, some deleted, one quick-formatted) are mutated where a
# recovery tool reads first (boot sector, FATs, root folder, first clusters), truncated, or
# given trailing junk. Each mutant goes through the commands a user runs (drives, ls -r,
# cat, find, lost-data, lost-drives, save of every category), with the AddressSanitizer and
# UndefinedBehaviorSanitizer build, under a time, memory (the sanitizer's) and file-size limit. A run fails
# when it crashes, hangs, reports a sanitizer error, changes the image, or writes anywhere
# but the folder it was given; each failing mutant is kept in build/fuzz-cli/findings/.
set -euo pipefail
cd "$(dirname "$0")/.."

if [[ $# -ne 1 ]]; then
    echo "usage: $0 SECONDS" >&2
    exit 2
fi
seconds=$1
bash scripts/build.sh asan >/dev/null
cli=$PWD/build/asan/src/cli/tarnwell-cli
work=build/fuzz-cli
mkdir -p "$work/seeds" "$work/findings"
export MTOOLS_SKIP_CHECK=1 LC_ALL=C.UTF-8

make_seeds() {
    local s=$work/seeds tmp=$work/tmp
    rm -rf "$tmp"
    mkdir -p "$tmp"
    for n in 1 2 3 4 5 6; do head -c $((n * 1537)) /dev/urandom >"$tmp/f$n"; done
    printf 'plain text\n%.0s' {1..300} >"$tmp/note.txt"
    populate() { # IMAGE
        mmd -i "$1" ::DOCS ::DOCS/OLD
        mcopy -i "$1" "$tmp/f1" "::DOCS/Report one.bin"
        mcopy -i "$1" "$tmp/f2" ::DOCS/OLD/B.BIN
        mcopy -i "$1" "$tmp/note.txt" ::note0001.txt
        mcopy -i "$1" "$tmp/f3" "::报告.dat"
        mcopy -i "$1" "$tmp/f4" ::GONE.BIN
        mcopy -i "$1" "$tmp/f5" "::Deleted long name.bin"
        mdel -i "$1" ::GONE.BIN "::Deleted long name.bin"
        mdeltree -i "$1" ::DOCS/OLD
    }
    mkfs.fat -C -n FLOPPY "$s/floppy.img" 1440 >/dev/null && populate "$s/floppy.img"
    mkfs.fat -C -F 16 -s 1 -n VOL16 "$s/fat16.img" 8192 >/dev/null && populate "$s/fat16.img"
    mkfs.fat -C -F 32 -s 1 -n VOL32 "$s/fat32.img" 34000 >/dev/null && populate "$s/fat32.img"
    cp "$s/fat16.img" "$s/quick16.img"
    mkfs.fat -F 16 -s 1 -n QUICK "$s/quick16.img" >/dev/null
    truncate -s 12M "$s/disk.img"
    printf 'label: dos\nstart=2048, size=8192, type=6\nstart=10240, type=c\n' | sfdisk -q "$s/disk.img"
    dd if="$s/fat16.img" of="$s/disk.img" bs=512 seek=2048 count=8192 conv=notrunc status=none
    rm -rf "$tmp"
}
[[ -f $work/seeds/disk.img ]] || make_seeds

python3 - "$seconds" "$cli" "$work" <<'PY'
import hashlib, os, random, shutil, subprocess, sys, time

seconds, cli, work = float(sys.argv[1]), sys.argv[2], sys.argv[3]
seeds = sorted(os.path.join(work, 'seeds', f) for f in os.listdir(os.path.join(work, 'seeds')))
findings = os.path.join(work, 'findings')
scratch = os.path.join(work, 'run')
rng = random.Random()
env = dict(os.environ,
           ASAN_OPTIONS='detect_leaks=1:exitcode=86:hard_rss_limit_mb=1024:max_allocation_size_mb=512',
           UBSAN_OPTIONS='print_stacktrace=1:halt_on_error=1:exitcode=86')
commands = [['drives'], ['ls', '0', 'Root', '-r'], ['ls', '0', 'Deleted', '-r', '--json'],
            ['cat', '0', 'Root\\note0001.txt'], ['find', '0', '*'], ['lost-data', '0'],
            ['lost-drives', '0'], ['save', '0', 'Root', 'Deleted', '--to', 'OUT'],
            ['save', '0', 'Lost', '--to', 'OUT']]

def mutate(data):
    data = bytearray(data)
    hot = [512, 32 * 512, 80 * 512, 200 * 512, len(data)]  # boot sector, FATs, roots, clusters
    for _ in range(rng.randint(1, 12)):
        kind = rng.random()
        limit = min(rng.choice(hot), len(data))
        if kind < 0.6 and limit > 0:
            data[rng.randrange(limit)] = rng.randrange(256)
        elif kind < 0.75 and limit > 4:
            at = rng.randrange(limit - 4)
            data[at:at + 4] = rng.choice([b'\xff\xff\xff\x0f', b'\x00\x00\x00\x00',
                                          b'\x02\x00\x00\x00', b'\xe5\x2e\x20\x20'])
        elif kind < 0.85:
            del data[rng.randrange(1, len(data)):]
        else:
            data += os.urandom(rng.randrange(1, 4096))
    return bytes(data)

def run_one(image):
    """A failure text, or None."""
    digest = hashlib.sha256(open(image, 'rb').read()).hexdigest()
    for words in commands:
        out = os.path.join(scratch, 'out')
        shutil.rmtree(out, ignore_errors=True)
        os.makedirs(out)
        before = set(os.listdir(scratch))
        args = [a if a != 'OUT' else out for a in words]
        cmd = ['prlimit', '--fsize=200000000', '--', cli, '--quiet',
               '--no-system-devices', '--image', image, *args]
        try:
            p = subprocess.run(cmd, env=env, cwd=scratch, stdin=subprocess.DEVNULL, capture_output=True,
                               timeout=60)
        except subprocess.TimeoutExpired:
            return 'timeout: ' + ' '.join(words)
        err = p.stderr.decode(errors='replace')
        if p.returncode not in (0, 1, 2) or 'Sanitizer' in err or 'runtime error' in err:
            return 'status %d: %s\n%s' % (p.returncode, ' '.join(words), err[-3000:])
        if set(os.listdir(scratch)) != before:
            return 'wrote outside the destination: ' + ' '.join(words)
    if hashlib.sha256(open(image, 'rb').read()).hexdigest() != digest:
        return 'the image changed'
    return None

end = time.time() + seconds
runs = failures = 0
os.makedirs(scratch, exist_ok=True)
while time.time() < end:
    seed = rng.choice(seeds)
    image = os.path.join(scratch, 'image.img')
    with open(image, 'wb') as f:
        f.write(mutate(open(seed, 'rb').read()))
    os.chmod(image, 0o444)
    failure = run_one(image)
    runs += 1
    if failure:
        failures += 1
        name = os.path.join(findings, 'finding-%d-%s' % (failures, os.path.basename(seed)))
        shutil.copy(image, name)
        with open(name + '.txt', 'w') as f:
            f.write(failure + '\n')
        print('finding:', name, failure.splitlines()[0], flush=True)
    os.chmod(image, 0o644)
print('%d mutants (%d command runs) in %.0f s, %d findings' %
      (runs, runs * len(commands), seconds, failures))
sys.exit(1 if failures else 0)
PY

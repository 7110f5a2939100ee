#!/usr/bin/env python3
"""Makes FAT volumes whose folders grew in rounds, as a camera or a copy script leaves them.

Every folder holds a few hundred long-named files written over several rounds, so each folder
spans several clusters that lie between the files' data and between the clusters of the other
folders. Then some files and a whole folder tree are deleted. Written only by mkfs.fat and
mtools.

    make_grown_folders.py OUT_DIR FAT_BITS [SIZE_MIB] [FILES_PER_FOLDER]

writes into OUT_DIR:
    deleted.img    the volume after the deletions
    formatted.img  the same volume quick-formatted by mkfs.fat (nothing written after)
    written.img    the formatted volume with a few new files written after the format
    files.txt      one line a file written before the format: status<TAB>path<TAB>size<TAB>fnv1a64
                   (status live or deleted; paths like /DCIM/100CANON/Holiday photo 0001.jpg)
"""
import os
import random
import shutil
import subprocess
import sys

out, bits = sys.argv[1], int(sys.argv[2])
size_mib = int(sys.argv[3]) if len(sys.argv) > 3 else {12: 8, 16: 64, 32: 80}[bits]
per_folder = int(sys.argv[4]) if len(sys.argv) > 4 else 120
rng = random.Random(1000 + bits)
env = dict(os.environ, MTOOLS_SKIP_CHECK='1', LC_ALL='C.UTF-8')
os.makedirs(out, exist_ok=True)
stage = os.path.join(out, 'stage')
shutil.rmtree(stage, ignore_errors=True)
os.makedirs(stage)


def run(*args):
    subprocess.run(args, check=True, env=env, stdout=subprocess.DEVNULL)


def fnv1a(data):
    h = 0xcbf29ce484222325
    for b in data:
        h = ((h ^ b) * 0x100000001b3) & 0xFFFFFFFFFFFFFFFF
    return '%016x' % h


img = os.path.join(out, 'deleted.img')
cluster_sectors = {12: 4, 16: 4, 32: 2}[bits]
if os.path.exists(img):
    os.remove(img)
run('mkfs.fat', '-C', '-F', str(bits), '-s', str(cluster_sectors), '-n', 'GROWN', img,
    str(size_mib * 1024))
if bits == 32:
    # Let mtools take free clusters from the start, as a fresh card does.
    pass

folders = ['/DCIM', '/DCIM/100CANON', '/DCIM/101CANON', '/Documents', '/Documents/Old letters',
           '/Music']
for f in folders:
    run('mmd', '-i', img, '::' + f)

WORDS = ('holiday photo beach city river mountain letter invoice report draft final summary '
         'budget meeting notes track album recording scan page').split()
files = {}
serial = 0
rounds = 4
kinds = ['.jpg', '.txt', '.mp3', '.doc']
for r in range(rounds):
    for f in folders:
        batch = []
        for _ in range(per_folder // rounds):
            serial += 1
            name = '%s %s %04d%s' % (rng.choice(WORDS).capitalize(), rng.choice(WORDS), serial,
                                     rng.choice(kinds))
            n = rng.choice([200, 700, 1500, 3000, 6000, 12000]) + rng.randint(0, 999)
            if bits == 12:
                n //= 8
            data = (b'Grown folder test file %06d ' % serial) + rng.randbytes(n)
            local = os.path.join(stage, name)
            with open(local, 'wb') as fh:
                fh.write(data)
            batch.append(local)
            files[f + '/' + name] = data
        run('mcopy', '-i', img, *batch, '::' + f + '/')
        for local in batch:
            os.remove(local)

deleted = set()
paths = sorted(files)
for i, p in enumerate(paths):
    if i % 5 == 2 and not p.startswith('/Documents/Old letters/'):
        deleted.add(p)
for p in sorted(deleted):
    run('mdel', '-i', img, '::' + p)
run('mdeltree', '-i', img, '::/Documents/Old letters')
deleted |= {p for p in paths if p.startswith('/Documents/Old letters/')}

with open(os.path.join(out, 'files.txt'), 'w') as fh:
    for p in paths:
        fh.write('%s\t%s\t%d\t%s\n' % ('deleted' if p in deleted else 'live', p, len(files[p]),
                                       fnv1a(files[p])))

formatted = os.path.join(out, 'formatted.img')
shutil.copyfile(img, formatted)
run('mkfs.fat', '-F', str(bits), '-s', str(cluster_sectors), '-n', 'FORMATTED', formatted)
written = os.path.join(out, 'written.img')
shutil.copyfile(formatted, written)
for i in range(3):
    local = os.path.join(stage, 'NEW%d.TXT' % i)
    with open(local, 'wb') as fh:
        fh.write(b'written after the format %d\n' % i * 40)
    run('mcopy', '-i', written, local, '::/')
shutil.rmtree(stage)

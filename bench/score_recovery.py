#!/usr/bin/env python3
"""Scores a folder of recovered files against a manifest of the files a volume held.

    score_recovery.py MANIFEST DIR [STATUS]

MANIFEST lines: status<TAB>path<TAB>size<TAB>fnv1a64 (as tests/data/make_grown_folders.py
writes them). STATUS (live, deleted or all; default all) picks the lines that count. Prints
how many of them came back byte-exact anywhere under DIR, how many of those under their own
name, and how many with the folder path they had (the path's tail under some folder of DIR),
then how many bytes the recovered files add up to.
"""
import os
import sys


def fnv1a(data):
    h = 0xcbf29ce484222325
    for b in data:
        h = ((h ^ b) * 0x100000001b3) & 0xFFFFFFFFFFFFFFFF
    return '%016x' % h


manifest, root = sys.argv[1], sys.argv[2]
want = sys.argv[3] if len(sys.argv) > 3 else 'all'
expected = {}
for line in open(manifest, encoding='utf-8'):
    status, path, size, digest = line.rstrip('\n').split('\t')
    if want in ('all', status):
        expected.setdefault(digest, []).append(path)

found = {}
total = 0
for folder, _, names in os.walk(root):
    for name in names:
        full = os.path.join(folder, name)
        size = os.path.getsize(full)
        total += size
        if size > 64 << 20:
            continue
        with open(full, 'rb') as fh:
            digest = fnv1a(fh.read()) if size < 4 << 20 else None
        if digest in expected:
            found.setdefault(digest, []).append(os.path.relpath(full, root))

count = sum(len(p) for p in expected.values())
exact = named = pathed = 0
for digest, paths in expected.items():
    got = found.get(digest, [])
    if not got:
        continue
    exact += 1
    want_names = {os.path.basename(p) for p in paths}
    if any(os.path.basename(g) in want_names for g in got):
        named += 1
    tails = {'/'.join(p.strip('/').split('/')[-2:]) for p in paths}
    if any(g.endswith(t) for g in got for t in tails):
        pathed += 1
print('%d of %d files byte-exact, %d under their name, %d with their folder; %d bytes recovered'
      % (exact, count, named, pathed, total))

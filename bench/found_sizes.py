#!/usr/bin/env python3
"""Sizes of found files against the files they are the start of.

    found_sizes.py ORIGINALS_DIR RECOVERED_DIR

Every file under RECOVERED_DIR named "cluster N.TYPE" (a file found by its signature) whose
type has a structure check is matched, by its first 4 KiB, to the files under ORIGINALS_DIR
(the volume's files saved before the damage). Prints how many matched, how many are
byte-exact, and how many are longer or shorter than the file they start like.
"""
import hashlib
import os
import re
import sys

CHECKED = {'JPG', 'PNG', 'GIF', 'BMP', 'WAV', 'AVI', 'CDR', 'RIFF', 'ZIP', 'MP3', 'PDF', 'DOC',
           'EXE', 'RTF', 'MPG'}
HEAD = 4096


def files(root):
    for folder, _, names in os.walk(root):
        for name in names:
            yield os.path.join(folder, name), name


originals = {}
for path, _ in files(sys.argv[1]):
    with open(path, 'rb') as f:
        data = f.read()
    if len(data) >= HEAD:
        originals.setdefault(hashlib.sha256(data[:HEAD]).digest(), set()).add(
            (len(data), hashlib.sha256(data).digest()))

found = matched = exact = longer = shorter = 0
for path, name in files(sys.argv[2]):
    m = re.fullmatch(r'cluster \d+\.([A-Z0-9]+)', name)
    if not m or m.group(1) not in CHECKED:
        continue
    found += 1
    with open(path, 'rb') as f:
        data = f.read()
    like = originals.get(hashlib.sha256(data[:HEAD]).digest())
    if not like:
        continue
    matched += 1
    if (len(data), hashlib.sha256(data).digest()) in like:
        exact += 1
    elif all(len(data) > size for size, _ in like):
        longer += 1
    elif all(len(data) < size for size, _ in like):
        shorter += 1
print('%d found files of checked types; %d start like a file of the volume: %d byte-exact, '
      '%d longer than it, %d shorter' % (found, matched, exact, longer, shorter))

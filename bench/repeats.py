#!/usr/bin/env python3
"""Counts the files of a recovery's Lost folder that repeat bytes another folder of it holds.

    repeats.py DIR

DIR is what `recover DRIVE --to DIR --live` wrote for one drive (DIR/Deleted, DIR/Lost,
DIR/Root). A Lost file repeats when its first 512 bytes (all of it, when shorter) equal a
512-byte block that starts at a multiple of 512 in a file of Deleted or Root: a found file
starts on a cluster boundary, so one that lies inside a listed file's clusters meets such a
block. Blocks of zeros or of one repeated byte tell nothing and are left out. Prints how many
Lost files there are and how many of them repeat.
"""
import hashlib
import os
import sys

BLOCK = 512


def files(folder):
    for parent, _, names in os.walk(folder):
        for name in names:
            yield os.path.join(parent, name)


def telling(block):
    return len(block) > 0 and block.count(block[0:1]) != len(block)


root = sys.argv[1]
listed = set()
for category in ('Deleted', 'Root'):
    for path in files(os.path.join(root, category)):
        with open(path, 'rb') as fh:
            while True:
                block = fh.read(BLOCK)
                if not block:
                    break
                if telling(block):
                    listed.add(hashlib.sha1(block).digest())
lost = repeated = 0
for path in files(os.path.join(root, 'Lost')):
    lost += 1
    with open(path, 'rb') as fh:
        block = fh.read(BLOCK)
    if telling(block) and hashlib.sha1(block).digest() in listed:
        repeated += 1
print('Lost holds %d files, %d of them repeat bytes that Deleted or Root give back' % (lost, repeated))

#!/usr/bin/env python3
"""Zeroes both FATs and every cluster of every folder of a FAT32 image, in place, so that only
the files' data is left: the volume a carver has to work from.

    wipe_fat32.py IMAGE
"""
import struct
import sys

path = sys.argv[1]
with open(path, 'r+b') as f:
    boot = f.read(512)
    bps, = struct.unpack_from('<H', boot, 11)
    spc = boot[13]
    reserved, = struct.unpack_from('<H', boot, 14)
    fats = boot[16]
    spf, = struct.unpack_from('<I', boot, 36)
    root, = struct.unpack_from('<I', boot, 44)
    f.seek(reserved * bps)
    fat = f.read(spf * bps)
    data = (reserved + fats * spf) * bps
    cluster_bytes = spc * bps

    def chain(c):
        seen = []
        while 2 <= c < 0x0FFFFFF8 and c not in seen and len(seen) < 1 << 20:
            seen.append(c)
            c = struct.unpack_from('<I', fat, 4 * c)[0] & 0x0FFFFFFF
        return seen

    folders, todo = set(), [root]
    while todo:
        for c in chain(todo.pop()):
            if c in folders:
                continue
            folders.add(c)
            f.seek(data + (c - 2) * cluster_bytes)
            block = f.read(cluster_bytes)
            for i in range(0, cluster_bytes, 32):
                e = block[i:i + 32]
                if e[0] == 0:
                    break
                if e[0] == 0xE5 or e[11] == 0x0F or not e[11] & 0x10 or e[:2] in (b'. ', b'..'):
                    continue
                todo.append(struct.unpack_from('<H', e, 20)[0] << 16 | struct.unpack_from('<H', e, 26)[0])
    zero = bytes(cluster_bytes)
    for c in folders:
        f.seek(data + (c - 2) * cluster_bytes)
        f.write(zero)
    f.seek(reserved * bps)
    f.write(bytes(fats * spf * bps))
print('%d folder clusters and %d FAT sectors zeroed' % (len(folders), fats * spf))

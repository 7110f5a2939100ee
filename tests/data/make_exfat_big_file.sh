#!/bin/sh
# Makes an exFAT card holding one file past 4 GiB (a long camera video), written through the
# exFAT driver: DIR/card.img with it, DIR/deleted.img after it was deleted, and DIR/big.mov,
# the same bytes as a sparse file for comparison. The file is zeros but for three marks: at
# its start, across its 4 GiB boundary and at its end.
#   make_exfat_big_file.sh DIR
set -eu
dir=$1
img=$dir/card.img
mnt=$dir/mnt
size=$((4 * 1024 * 1024 * 1024 + 1048576 + 5))
mark() { # mark FILE OFFSET TEXT
    printf '%s' "$3" | dd of="$1" bs=1 seek="$2" conv=notrunc status=none
}
marks() {
    mark "$1" 0 HEAD
    mark "$1" $((4 * 1024 * 1024 * 1024 - 4)) SPANNING
    mark "$1" $((size - 5)) TAIL.
}
rm -f "$img" "$dir/deleted.img" "$dir/big.mov"
mkdir -p "$mnt"
truncate -s "$size" "$dir/big.mov"
marks "$dir/big.mov"
truncate -s 5G "$img"
mkfs.exfat -L VIDEO "$img" >/dev/null
loop=
cleanup() {
    umount "$mnt" 2>/dev/null || true
    [ -n "$loop" ] && losetup -d "$loop" 2>/dev/null || true
    rmdir "$mnt" 2>/dev/null || true
}
trap cleanup EXIT
mounted() { # mounted IMAGE COMMAND...: runs the command with IMAGE's volume at $mnt
    loop=$(losetup -f --show "$1")
    mount.exfat-fuse "$loop" "$mnt" >/dev/null 2>&1
    shift
    "$@"
    umount "$mnt"
    losetup -d "$loop"
    loop=
}
write_video() {
    truncate -s "$size" "$mnt/big.mov"
    marks "$mnt/big.mov"
    printf '%s\n' "a small file after the video" >"$mnt/after.txt"
}
mounted "$img" write_video
# The driver wrote the zeros out: make them holes again, so that the images stay small.
fallocate -d "$img"
cp --sparse=always "$img" "$dir/deleted.img"
mounted "$dir/deleted.img" rm "$mnt/big.mov"

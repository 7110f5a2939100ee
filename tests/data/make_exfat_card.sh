#!/bin/sh
# Makes an exFAT card image as a camera and a computer leave one: mkfs.exfat, then files
# written through the exFAT driver on a loop device (it refuses a plain file), some of them
# deleted. The files written are kept beside it under src/, for comparison.
#   make_exfat_card.sh DIR   ->  DIR/card.img, DIR/src/...
set -eu
dir=$1
img=$dir/card.img
src=$dir/src
mnt=$dir/mnt
mkdir -p "$src/DCIM/100CANON" "$src/Trip" "$mnt"
rm -f "$img"
truncate -s 64M "$img"
mkfs.exfat -L CARD "$img" >/dev/null
loop=$(losetup -f --show "$img")
cleanup() {
    umount "$mnt" 2>/dev/null || true
    losetup -d "$loop" 2>/dev/null || true
    rmdir "$mnt" 2>/dev/null || true
}
trap cleanup EXIT
mount.exfat-fuse "$loop" "$mnt" >/dev/null 2>&1

photo() { # photo NAME SEED: a noisy JPEG of some hundred KiB
    convert -size 480x360 -seed "$2" plasma: -quality 92 "$src/$1"
}
for n in 1 2 3 4 5 6; do
    photo "DCIM/100CANON/IMG_000$n.JPG" "$n"
done
photo "Trip/beach.jpg" 11
photo "Trip/harbour at dusk.jpg" 12
seq 1 9000 >"$src/fragmented log.txt"
head -c 70000 /dev/urandom >"$src/between.bin"
seq 9001 14000 >"$src/fragmented tail"
printf '%s\n' "holiday notes" >"$src/假期照片 summer holiday notes.txt"
printf '%s\n' "a summer in Paris" >"$src/Été à Paris.txt"
mkdir -p "$src/Notes"
printf '%s\n' "bread" "apples" "coffee" >"$src/Notes/shopping list.txt"
long="a long name that goes on past the eight and three of old FAT names and keeps on going until it is well over one hundred and sixty characters long.txt"
seq 1 300 >"$src/$long"

# Notes comes between DCIM and Trip: after a quick format, two folders whose parent is gone
# lie next to each other.
mkdir -p "$mnt/DCIM/100CANON"
mkdir "$mnt/Notes" "$mnt/Trip"
cp "$src/Notes/shopping list.txt" "$mnt/Notes/"
for n in 1 2 3 4 5 6; do
    cp "$src/DCIM/100CANON/IMG_000$n.JPG" "$mnt/DCIM/100CANON/"
done
cp "$src/Trip/beach.jpg" "$src/Trip/harbour at dusk.jpg" "$mnt/Trip/"
# A file that grows after another file was written behind it lies in two runs.
cp "$src/fragmented log.txt" "$mnt/"
cp "$src/between.bin" "$mnt/"
cat "$src/fragmented tail" >>"$mnt/fragmented log.txt"
cat "$src/fragmented tail" >>"$src/fragmented log.txt"
rm "$src/fragmented tail"
cp "$src/假期照片 summer holiday notes.txt" "$src/$long" "$src/Été à Paris.txt" "$mnt/"
sync
# The times the driver gives each file, for comparison with the saved ones.
(cd "$mnt" && find . -type f -exec stat -c '%Y %n' {} +) >"$dir/mtimes.txt"
rm "$mnt/DCIM/100CANON/IMG_0002.JPG" "$mnt/DCIM/100CANON/IMG_0005.JPG"
rm "$mnt/fragmented log.txt" "$mnt/$long"
rm -r "$mnt/Trip"
umount "$mnt"

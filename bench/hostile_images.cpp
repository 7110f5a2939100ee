// Writes the images of hostile_growth_bench.sh: volumes whose bytes would make a search's cost
// grow with the square of their size, built byte by byte at any size.
//
// Usage: tw_bench_hostile_images CASE MIB FILE
//   cycle           FAT32, 512-byte clusters: the root holds an entry for every 64 clusters,
//                   all naming one two-cluster cycle of the FAT
//   endless-gif     FAT16, 2 KiB clusters: every cluster starts a GIF whose blocks run on
//                   through every cluster after it
//   named-folders   FAT16, 512-byte clusters: every cluster is a lost folder whose
//                   subfolder entry names the folder of the root (a found folder each time)
//   boot-sectors    a disk whose every sector holds the boot sector of a 1.44 MB floppy
//   dir-clusters    FAT32, 512-byte clusters: every cluster holds 16 file entries and no end
//                   marker, the later cluster of a folder whose start is gone
//   overlapping     FAT16, 512-byte clusters, FAT in use: two deleted JPEGs whose runs overlap
//                   and together cover every free cluster, each read around the other's
//                   clusters to grade it (a card filled, emptied, filled again and emptied)
//   high-word       FAT32, 512-byte clusters: a deleted entry that lost its high word, whose
//                   size is a quarter of the volume, and JPEG bytes that hold together from
//                   its low word in every 65,536-cluster block

#include "support/fat_image_builder.h"

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace {

using tw::test::TFatImageBuilder;
using tw::test::TFatLayout;

constexpr uint8_t AttrDir = 0x10;
constexpr uint8_t AttrFile = 0x20;

/// A FAT32 volume of 512-byte clusters (the cluster count makes it FAT32 from 33 MiB on).
TFatLayout Fat32Layout(uint32_t sectors) {
    TFatLayout layout;
    layout.FatBits = 32;
    layout.ReservedSectors = 32;
    layout.RootEntries = 0;
    layout.TotalSectors = sectors;
    layout.SectorsPerFat = (sectors / 128) + 1;
    return layout;
}

/// A FAT16 volume of sectorsPerCluster sectors a cluster.
TFatLayout Fat16Layout(uint32_t sectors, uint8_t sectorsPerCluster) {
    TFatLayout layout;
    layout.FatBits = 16;
    layout.SectorsPerCluster = sectorsPerCluster;
    layout.ReservedSectors = 4;
    layout.RootEntries = 512;
    layout.TotalSectors = sectors;
    layout.SectorsPerFat = (sectors / sectorsPerCluster) / 256 + 1;
    return layout;
}

/// The clusters of a layout's data area.
uint32_t ClusterCount(const TFatImageBuilder& b) {
    const TFatLayout& l = b.Layout();
    return (l.TotalSectors - b.FirstDataSector()) / l.SectorsPerCluster;
}

/// An 11-byte short name: a letter, seven digits of n and the extension (three letters).
std::string ShortName(char letter, uint32_t n, const char* extension) {
    char name[16];
    std::snprintf(name, sizeof name, "%c%07u%.3s", letter, n % 10000000, extension);
    return name;
}

std::vector<std::byte> Cycle(uint32_t sectors) {
    TFatImageBuilder b(Fat32Layout(sectors));
    const uint32_t entries = ClusterCount(b) / 64;
    b.SetFat(3, 4);
    b.SetFat(4, 3);
    // The root's chain: cluster 2, then 5, 6, ... as many as its entries fill.
    const uint32_t perCluster = b.ClusterBytes() / 32;
    const uint32_t rootClusters = (entries + perCluster - 1) / perCluster;
    std::vector<uint32_t> root = {2};
    for (uint32_t k = 1; k < rootClusters; ++k) {
        root.push_back(4 + k);
    }
    for (size_t k = 0; k < root.size(); ++k) {
        b.SetFat(root[k], k + 1 < root.size() ? root[k + 1] : 0x0FFFFFFF);
    }
    for (uint32_t i = 0; i < entries; ++i) {
        b.WriteEntry(b.ClusterSlot(root[i / perCluster], i % perCluster),
                     TFatImageBuilder::ShortEntry(ShortName('L', i, "BIN"), AttrFile, 3, 1024));
    }
    return b.Take();
}

std::vector<std::byte> EndlessGif(uint32_t sectors) {
    TFatImageBuilder b(Fat16Layout(sectors, 4));
    // A header without a colour table, a graphic control extension, then sub-blocks of 255
    // bytes: 256 bytes a block divide the cluster, so the block that starts at byte 15 of a
    // cluster runs over the next cluster's header and goes on at its byte 15.
    std::vector<std::byte> cluster(b.ClusterBytes());
    constexpr uint8_t Header[] = {'G', 'I', 'F', '8', '9', 'a', 16, 0, 16, 0, 0, 0, 0, 0x21, 0xF9};
    for (size_t i = 0; i < sizeof Header; ++i) {
        cluster[i] = std::byte{Header[i]};
    }
    for (size_t at = 15; at < cluster.size(); at += 256) {
        cluster[at] = std::byte{255};
    }
    const uint32_t last = ClusterCount(b) + 1;
    for (uint32_t c = 2; c <= last; ++c) {
        b.WriteBytes(b.ClusterOffset(c), cluster);
    }
    return b.Take();
}

std::vector<std::byte> NamedFolders(uint32_t sectors) {
    TFatImageBuilder b(Fat16Layout(sectors, 1));
    b.WriteEntry(b.RootSlot(0), TFatImageBuilder::ShortEntry("DOCS       ", AttrDir, 2, 0));
    b.Chain({2});
    b.WriteDotEntries(2, 0);
    const uint32_t last = ClusterCount(b) + 1;
    for (uint32_t c = 3; c <= last; ++c) {
        b.WriteDotEntries(c, 0);
        b.WriteEntry(b.ClusterSlot(c, 2),
                     TFatImageBuilder::ShortEntry("DOCS       ", AttrDir, 2, 0));
    }
    return b.Take();
}

std::vector<std::byte> BootSectors(uint32_t sectors) {
    TFatLayout floppy;
    floppy.Label = "FLOPPY     ";
    const std::vector<std::byte> boot = TFatImageBuilder::BootSector(floppy);
    std::vector<std::byte> disk(uint64_t{sectors} * 512);
    for (uint64_t s = 0; s < sectors; ++s) {
        std::copy(boot.begin(), boot.end(), disk.begin() + static_cast<std::ptrdiff_t>(s * 512));
    }
    return disk;
}

std::vector<std::byte> DirClusters(uint32_t sectors) {
    TFatImageBuilder b(Fat32Layout(sectors));
    b.WriteEntry(b.ClusterSlot(2, 0), TFatImageBuilder::ShortEntry("HOSTILE    ", 0x08, 0, 0));
    std::vector<TFatImageBuilder::TEntry> entries;
    for (uint32_t i = 0; i < b.ClusterBytes() / 32; ++i) {
        entries.push_back(TFatImageBuilder::ShortEntry(ShortName('F', i, "TXT"), AttrFile, 2, 100));
    }
    const uint32_t last = ClusterCount(b) + 1;
    for (uint32_t c = 3; c <= last; ++c) {
        b.WriteEntries(b.ClusterOffset(c), entries);
    }
    return b.Take();
}

/// A sector that reads as a JPEG start whose segments run on sector by sector: a segment of
/// 510 bytes after each 4-byte header at byte 2, so a structure walk from any sector goes on
/// through every sector after it.
std::vector<std::byte> WalkingJpegSector() {
    std::vector<std::byte> sector(512);
    constexpr uint8_t Pattern[] = {0xFF, 0xD8, 0xFF, 0xE1, 0x01, 0xFE};
    for (size_t i = 0; i < sizeof Pattern; ++i) {
        sector[i] = std::byte{Pattern[i]};
    }
    return sector;
}

std::vector<std::byte> Overlapping(uint32_t sectors) {
    TFatImageBuilder b(Fat16Layout(sectors, 1));
    const uint32_t last = ClusterCount(b) + 1;
    // A live file in cluster 2 keeps the FAT in use.
    b.WriteEntry(b.RootSlot(0), TFatImageBuilder::ShortEntry("LIVE    TXT", AttrFile, 2, 100));
    b.Chain({2});
    const uint32_t bytes = (last - 3) * b.ClusterBytes();
    b.WriteEntry(b.RootSlot(1), TFatImageBuilder::ShortEntry("\xE5IRST   JPG", AttrFile, 3, bytes));
    b.WriteEntry(b.RootSlot(2), TFatImageBuilder::ShortEntry("\xE5"
                                                             "ECOND  JPG",
                                                             AttrFile, 4, bytes));
    // Each file's structure walk goes on through the other's clusters to its own end.
    const std::vector<std::byte> sector = WalkingJpegSector();
    for (uint32_t c = 3; c <= last; ++c) {
        b.WriteBytes(b.ClusterOffset(c), sector);
    }
    return b.Take();
}

std::vector<std::byte> HighWord(uint32_t sectors) {
    TFatImageBuilder b(Fat32Layout(sectors));
    const uint32_t last = ClusterCount(b) + 1;
    b.WriteEntry(b.ClusterSlot(2, 0), TFatImageBuilder::ShortEntry("HOSTILE    ", 0x08, 0, 0));
    constexpr uint32_t LowWord = 100;
    const uint32_t bytes = (last / 4) * b.ClusterBytes();
    b.WriteEntry(b.ClusterSlot(2, 1),
                 TFatImageBuilder::ShortEntry("\xE5ICTURE JPG", AttrFile, LowWord, bytes));
    // Every sector but the entry's own cluster reads as a JPEG whose segments run on sector
    // by sector: the cluster the entry names does not start as its type, every other
    // block's at the same low word does, and its bytes hold together to the entry's size.
    const std::vector<std::byte> sector = WalkingJpegSector();
    for (uint32_t c = 3; c <= last; ++c) {
        if (c != LowWord) {
            b.WriteBytes(b.ClusterOffset(c), sector);
        }
    }
    return b.Take();
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(
            stderr,
            "usage: %s cycle|endless-gif|named-folders|boot-sectors|dir-clusters|overlapping|"
            "high-word "
            "MIB FILE\n",
            argv[0]);
        return 2;
    }
    const std::string kind = argv[1];
    const auto sectors = static_cast<uint32_t>(std::strtoul(argv[2], nullptr, 10) * 2048);
    std::vector<std::byte> image;
    if (kind == "cycle") {
        image = Cycle(sectors);
    } else if (kind == "endless-gif") {
        image = EndlessGif(sectors);
    } else if (kind == "named-folders") {
        image = NamedFolders(sectors);
    } else if (kind == "boot-sectors") {
        image = BootSectors(sectors);
    } else if (kind == "dir-clusters") {
        image = DirClusters(sectors);
    } else if (kind == "overlapping") {
        image = Overlapping(sectors);
    } else if (kind == "high-word") {
        image = HighWord(sectors);
    } else {
        std::fprintf(stderr, "unknown case %s\n", kind.c_str());
        return 2;
    }
    std::ofstream out(argv[3], std::ios::binary);
    out.write(reinterpret_cast<const char*>(image.data()),
              static_cast<std::streamsize>(image.size()));
    return out ? 0 : 1;
}

// Writes the hostile images as hex text: layouts no formatter makes, each with a description
// of what is wrong with it. Run by hand with the cases folder as argument when a case is
// added or changed; the output is committed, and the test reads only the text.

#include "support/fat_image_builder.h"
#include "support/hex_image.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

using namespace tw;
using test::TFatImageBuilder;
using test::TFatLayout;
using test::THexImage;
using TEntry = TFatImageBuilder::TEntry;

// FAT directory attribute bits: 0x10 marks a folder, 0x20 is the archive bit, which stands for an
// ordinary file here, and 0x08 marks the volume label.
constexpr uint8_t AttrDir = 0x10;
constexpr uint8_t AttrFile = 0x20;
constexpr uint8_t AttrLabel = 0x08;

// Set once by main before any case runs; Emit writes every case as "<g_Folder>/<name>.hex", so a
// case run before it is set would write relative to the current folder.
std::string g_Folder;

/// A short line of text at the start of a cluster, so that what was read can be told apart.
void Mark(TFatImageBuilder& b, uint32_t cluster, const std::string& text) {
    // Only the characters are copied, with no terminating NUL, so what is read back is exactly the
    // text followed by whatever the cluster held before.
    std::vector<std::byte> bytes(text.size());
    std::memcpy(bytes.data(), text.data(), text.size());
    b.WriteBytes(b.ClusterOffset(cluster), bytes);
}

/// Regions named after the layout: boot sector, FAT copies, fixed root, and each cluster.
void NameRegions(THexImage& image, const TFatImageBuilder& b, uint64_t base = 0,
                 const std::string& prefix = "") {
    // Offsets assume 512-byte sectors, whatever the layout claims. For SmallFat32, with 32
    // reserved sectors and 513 sectors per FAT, FAT 1 is named at 32 × 512 = 16,384 and FAT 2 at
    // (32 + 513) × 512 = 279,040.
    const TFatLayout& l = b.Layout();
    image.Regions.emplace_back(base, prefix + "boot sector");
    for (uint32_t copy = 0; copy < l.NumberOfFats; ++copy) {
        image.Regions.emplace_back(base +
                                       (uint64_t{l.ReservedSectors} + copy * l.SectorsPerFat) * 512,
                                   prefix + "FAT " + std::to_string(copy + 1));
    }
    // FAT32 layouts set RootEntries to 0 and keep their root in a cluster, so they get no
    // fixed-root region.
    if (l.RootEntries != 0) {
        image.Regions.emplace_back(base + uint64_t{b.RootDirSector()} * 512,
                                   prefix + "fixed root directory");
    }
    // Cluster regions start at cluster 2 and stop at the end of the whole image, not at the end of
    // this volume. A truncated image therefore gets only the clusters it still holds, and
    // image.Bytes must be filled before this runs.
    const uint64_t first = base + uint64_t{b.FirstDataSector()} * 512;
    for (uint64_t at = first, cluster = 2; at < image.Bytes.size();
         at += b.ClusterBytes(), ++cluster) {
        image.Regions.emplace_back(at, prefix + "cluster " + std::to_string(cluster));
    }
}

// Bytes are stored before the regions callback runs, because NameRegions bounds its cluster
// regions by image.Bytes.size(). The attach text is read back by the test: "disk" and "volume" are
// taken as they are, and anything else, such as "auto", attaches by content.
void Emit(const std::string& name, std::vector<std::string> description,
          std::vector<std::byte> bytes, const std::function<void(THexImage&)>& regions,
          const std::string& attach = "volume") {
    THexImage image;
    image.Description = std::move(description);
    image.Attach = attach;
    image.Bytes = std::move(bytes);
    regions(image);
    std::ofstream(g_Folder + "/" + name + ".hex") << test::FormatHexImage(image);
}

void EmitVolume(const std::string& name, std::vector<std::string> description,
                TFatImageBuilder& b) {
    // The regions are named from a separate builder made from a copy of the layout, so that naming
    // reads no state of b after Take has been called on it.
    const TFatImageBuilder layout(TFatLayout{b.Layout()});
    Emit(name, std::move(description), b.Take(),
         [&](THexImage& image) { NameRegions(image, layout); });
}

/// A 64-sector FAT12 volume with a 16-entry root: clusters 2 to 58.
TFatLayout SmallFat12() {
    // Fields left unset keep the defaults of TFatLayout.
    TFatLayout l;
    l.RootEntries = 16;
    l.TotalSectors = 64;
    l.SectorsPerFat = 1;
    return l;
}

/// A FAT32 volume of 65,600 one-sector clusters, the fewest that make it FAT32.
TFatLayout SmallFat32() {
    // 65,600 data clusters plus the two reserved FAT entries need 65,602 × 4 = 262,408 bytes of
    // FAT, which is 512.5 sectors, so 513. TotalSectors is then 32 + 1,026 + 65,600 = 66,658.
    TFatLayout l;
    l.FatBits = 32;
    l.ReservedSectors = 32;
    l.RootEntries = 0;
    l.SectorsPerFat = 513;
    l.TotalSectors = 32 + 2 * 513 + 65600;
    l.RootCluster = 2;
    return l;
}

void Put(std::vector<TEntry>& entries, std::u16string_view longName, const TEntry& entry,
         bool deleted = false) {
    // The long-name entries go before the short entry they belong to, because FAT reads a long
    // name from the slots just above its short entry. The deleted flag is passed to them as well.
    for (const TEntry& e : TFatImageBuilder::LongNameEntries(longName, entry, deleted)) {
        entries.push_back(e);
    }
    entries.push_back(entry);
}

void CyclicFileChain() {
    TFatImageBuilder b(SmallFat12());
    // The third entry starts with 0xE5, the FAT deleted marker, and shares cluster 10 with
    // LOOP.BIN.
    std::vector<TEntry> root{
        TFatImageBuilder::ShortEntry("LOOP    BIN", AttrFile, 10, 5000),
        TFatImageBuilder::ShortEntry("SELF    BIN", AttrFile, 12, 3000),
        TFatImageBuilder::ShortEntry("\xE5OOP    BIN", AttrFile, 10, 700),
    };
    b.WriteEntries(b.RootSlot(0), root);
    // 10 and 11 point at each other and 12 points at itself, so no chain here ever reaches an end
    // marker.
    b.SetFat(10, 11);
    b.SetFat(11, 10);
    b.SetFat(12, 12);
    Mark(b, 10, "cluster 10 of LOOP.BIN");
    Mark(b, 11, "cluster 11 of LOOP.BIN");
    Mark(b, 12, "cluster 12 of SELF.BIN");
    EmitVolume(
        "cyclic_file_chain",
        {"LOOP.BIN (5000 bytes) has the chain 10 -> 11 -> 10; SELF.BIN (3000 bytes) 12 -> 12.",
         "A deleted entry names cluster 10 too. Expected: a read follows a chain round for at",
         "most as many steps as the volume has clusters, so each file reads its size and",
         "every operation ends."},
        b);
}

void CyclicDirectoryChain() {
    // 20 clusters, so that the outcome of a walk bounded by the cluster count stays short.
    TFatLayout layout = SmallFat12();
    // Cutting the volume to 24 sectors leaves few clusters, so a walk bounded by the cluster count
    // repeats the folder only a few times.
    layout.TotalSectors = 24;
    TFatImageBuilder b(layout);
    // Low cluster numbers, so that the empty-FAT test sees a chain and the FAT is followed.
    b.WriteEntry(b.RootSlot(0), TFatImageBuilder::ShortEntry("CYCLE      ", AttrDir, 5, 0));
    // Parent 0 makes the ".." entry of CYCLE name the root.
    b.WriteDotEntries(5, 0);
    b.SetFat(5, 6);
    b.SetFat(6, 5);
    // Both clusters full of entries, so that no end marker stops the walk.
    std::vector<TEntry> first, second;
    // Slots 0 and 1 of cluster 5 hold the dot entries, so 14 more entries from slot 2 fill all 16
    // slots; cluster 6 gets all 16 of its slots.
    for (int i = 0; i < 14; ++i) {
        char name[12];
        std::snprintf(name, sizeof name, "A%02d     TXT", i);
        first.push_back(TFatImageBuilder::ShortEntry(name, AttrFile, 7, 10));
    }
    for (int i = 0; i < 16; ++i) {
        char name[12];
        std::snprintf(name, sizeof name, "B%02d     TXT", i);
        second.push_back(TFatImageBuilder::ShortEntry(name, AttrFile, 8, 10));
    }
    b.WriteEntries(b.ClusterSlot(5, 2), first);
    b.WriteEntries(b.ClusterSlot(6, 0), second);
    // Each file's one-cluster chain keeps the A and B files readable, each with its own mark.
    b.Chain({7});
    b.Chain({8});
    Mark(b, 7, "A files");
    Mark(b, 8, "B files");
    EmitVolume("cyclic_directory_chain",
               {"Folder CYCLE has the chain 5 -> 6 -> 5, both clusters full of entries.",
                "Expected: the folder ends after as many chain steps as the volume has clusters,",
                "its files listed that many times over; the searches and the save end."},
               b);
}

void FolderLoops() {
    TFatImageBuilder b(SmallFat12());
    // ROOTLINK names cluster 0, and the deleted GONE names DOCS's cluster 4 a second time.
    std::vector<TEntry> root{
        TFatImageBuilder::ShortEntry("DOCS       ", AttrDir, 4, 0),
        TFatImageBuilder::ShortEntry("ROOTLINK   ", AttrDir, 0, 0),
        TFatImageBuilder::ShortEntry("\xE5GONE      ", AttrDir, 4, 0),
    };
    b.WriteEntries(b.RootSlot(0), root);
    b.Chain({4});
    b.Chain({5});
    b.WriteDotEntries(4, 0);
    // SELF names DOCS's own cluster 4, so entering it would list DOCS again.
    b.WriteEntries(b.ClusterSlot(4, 2),
                   std::vector<TEntry>{
                       TFatImageBuilder::ShortEntry("SELF       ", AttrDir, 4, 0),
                       TFatImageBuilder::ShortEntry("SUB        ", AttrDir, 5, 0),
                       TFatImageBuilder::ShortEntry("NOTE    TXT", AttrFile, 6, 600),
                   });
    // SUB's ".." names DOCS, and UP names DOCS again from below, an enclosing folder.
    b.WriteDotEntries(5, 4);
    b.WriteEntries(b.ClusterSlot(5, 2),
                   std::vector<TEntry>{
                       TFatImageBuilder::ShortEntry("UP         ", AttrDir, 4, 0),
                       TFatImageBuilder::ShortEntry("\xE5SELF      ", AttrDir, 5, 0),
                   });
    // NOTE.TXT, 600 bytes, gets a two-cluster chain with a mark in each cluster, so that a read
    // shows whether both were followed.
    b.Chain({6, 7});
    Mark(b, 6, "the note");
    Mark(b, 7, "the note, part 2");
    EmitVolume("folder_loops",
               {"DOCS (cluster 4) holds SELF -> 4 and SUB (5); SUB holds UP -> 4 and a deleted",
                "folder that names SUB itself; the root holds ROOTLINK -> cluster 0 and a deleted",
                "folder naming DOCS. Expected: folders that name themselves or an enclosing",
                "folder are left out; ROOTLINK is left out (it would list the boot sector); a walk",
                "goes into DOCS's cluster once, by the entry it meets first."},
               b);
}

void SharedFolders() {
    // Every level names the next folder twice: a tree of 2^40 folders in 40 clusters.
    constexpr uint32_t firstLevel = 3;
    constexpr uint32_t levels = 40;
    TFatImageBuilder b(SmallFat12());
    b.WriteEntries(b.RootSlot(0),
                   std::vector<TEntry>{
                       TFatImageBuilder::ShortEntry("LEFT       ", AttrDir, firstLevel, 0),
                       TFatImageBuilder::ShortEntry("RIGHT      ", AttrDir, firstLevel, 0),
                   });
    // The loop covers clusters 3 to 42. Clusters 3 to 41 each hold LEFT and RIGHT naming the next
    // cluster, and cluster 42 holds DEEP.TXT in cluster 43. The root's two entries and 39 doubling
    // levels give 2 × 2^39 = 2^40 paths to cluster 42.
    for (uint32_t cluster = firstLevel; cluster < firstLevel + levels; ++cluster) {
        b.Chain({cluster});
        // Level 3's ".." names the root (0); each deeper level names the cluster above it.
        b.WriteDotEntries(cluster, cluster == firstLevel ? 0 : cluster - 1);
        const uint32_t next = cluster + 1;
        if (cluster + 1 < firstLevel + levels) {
            b.WriteEntries(b.ClusterSlot(cluster, 2),
                           std::vector<TEntry>{
                               TFatImageBuilder::ShortEntry("LEFT       ", AttrDir, next, 0),
                               TFatImageBuilder::ShortEntry("RIGHT      ", AttrDir, next, 0),
                           });
        } else {
            // The file is 12 bytes, the length of the mark "at the foot".
            b.WriteEntry(b.ClusterSlot(cluster, 2),
                         TFatImageBuilder::ShortEntry("DEEP    TXT", AttrFile, next, 12));
            b.Chain({next});
            Mark(b, next, "at the foot");
        }
    }
    EmitVolume(
        "shared_folders",
        {"The root holds LEFT and RIGHT, both naming cluster 3; each of the clusters 3 to 41",
         "holds LEFT and RIGHT naming the next, and cluster 42 holds DEEP.TXT: 2^40 paths",
         "down. Expected: each folder is walked once, where a walk meets it first; the",
         "other entries naming it are listed, not entered; everything ends at once."},
        b);
}

void ExtendedPartitionLoop() {
    // Sector 0: a primary FAT12 partition at 1 and an extended partition at 65. Extended
    // tables at 65 and 66: each holds a logical FAT12 volume and links to the other.
    TFatImageBuilder b(SmallFat12());
    b.WriteEntry(b.RootSlot(0), TFatImageBuilder::ShortEntry("HELLO   TXT", AttrFile, 2, 6));
    b.Chain({2});
    Mark(b, 2, "hello\n");
    const std::vector<std::byte> volume = b.Take();
    // 195 sectors: the partition table, the 64-sector primary volume at 1, the two extended tables
    // at 65 and 66, and two 64-sector logical volumes at 67 and 131. The same volume bytes are
    // copied to all three places.
    std::vector<std::byte> disk(512 * (1 + 64 + 2 + 64 + 64));
    std::copy(volume.begin(), volume.end(), disk.begin() + 512);
    std::copy(volume.begin(), volume.end(), disk.begin() + 512 * 67);
    std::copy(volume.begin(), volume.end(), disk.begin() + 512 * 131);
    // Type 0x01 is FAT12 and 0x05 extended. A logical volume's start counts from its own table,
    // and a link's start counts from the extended partition at 65: table 65's logical at 2 is
    // sector 67, and its link at 1 is 66. The extended partition's 130 sectors end at 65 + 130 =
    // 195, the end of the disk.
    test::PutPartitionEntry(disk, 0, 0, 0x01, 1, 64);
    test::PutPartitionEntry(disk, 0, 1, 0x05, 65, 130);
    test::PutPartitionEntry(disk, 65, 0, 0x01, 2, 64);  // logical at 67
    test::PutPartitionEntry(disk, 65, 1, 0x05, 1, 65);  // next table at 66
    test::PutPartitionEntry(disk, 66, 0, 0x01, 65, 64); // logical at 131
    test::PutPartitionEntry(disk, 66, 1, 0x05, 0, 130); // next table at 65 again
    // Regions come from a fresh builder of the same layout, because b's bytes were taken above.
    const TFatImageBuilder layout(SmallFat12());
    Emit(
        "extended_partition_loop",
        {"A disk: a primary FAT12 partition at sector 1, an extended partition at 65 whose two",
         "tables (65 and 66) each hold a logical FAT12 volume (at 67 and 131) and name each",
         "other as the next. Expected: three drives, each listed once; the walk ends."},
        std::move(disk),
        [&](THexImage& image) {
            image.Regions.emplace_back(0, "partition table");
            NameRegions(image, layout, 512, "primary volume: ");
            image.Regions.emplace_back(65 * 512, "extended table 1");
            image.Regions.emplace_back(66 * 512, "extended table 2");
            NameRegions(image, layout, 67 * 512, "logical volume 1: ");
            NameRegions(image, layout, 131 * 512, "logical volume 2: ");
        },
        "disk");
}

/// A small FAT12 volume with one file, whose boot sector then claims the given geometry.
void BadGeometry(const std::string& name, const std::string& what, uint16_t bytesPerSector,
                 uint8_t sectorsPerCluster) {
    TFatImageBuilder b(SmallFat12());
    b.WriteEntry(b.RootSlot(0), TFatImageBuilder::ShortEntry("DATA    BIN", AttrFile, 2, 1000));
    b.Chain({2, 3});
    Mark(b, 2, "data");
    std::vector<std::byte>& bytes = b.Bytes();
    // Bytes per sector is stored little-endian at offsets 11 and 12 of the boot sector, and
    // sectors per cluster at 13. For 32,768, byte 11 becomes 0x00 and byte 12 0x80.
    bytes[11] = std::byte(bytesPerSector & 0xFF);
    bytes[12] = std::byte(bytesPerSector >> 8);
    bytes[13] = std::byte{sectorsPerCluster};
    // Regions follow the real layout, not the geometry the boot sector now claims.
    const TFatImageBuilder layout(SmallFat12());
    Emit(
        name,
        {what, "Attached as a user would, by its content. Expected: no drive opens with that",
         "geometry; the lost-drive search reads the device to its end and ends."},
        b.Take(), [&](THexImage& image) { NameRegions(image, layout); }, "auto");
}

/// A FAT16 volume of 2048-byte clusters with a 512-entry root.
TFatLayout Fat16(uint32_t totalSectors, uint32_t sectorsPerFat) {
    TFatLayout l;
    l.FatBits = 16;
    // Four 512-byte sectors per cluster give the 2,048-byte clusters.
    l.SectorsPerCluster = 4;
    l.RootEntries = 512;
    l.TotalSectors = totalSectors;
    l.SectorsPerFat = sectorsPerFat;
    return l;
}

void TotalSectorsPastTheEnd() {
    // The 512-entry root takes 32 sectors and the two FATs 392, so data starts after sector 424.
    // Cutting at 600 sectors leaves at most 44 clusters, while cluster 30,000 or 40,000 lies well
    // over 100,000 sectors in.
    const TFatLayout l = Fat16(200000, 196);
    TFatImageBuilder b(l);
    b.WriteEntry(b.RootSlot(0), TFatImageBuilder::ShortEntry("NEAR    TXT", AttrFile, 2, 100));
    b.WriteEntry(b.RootSlot(1), TFatImageBuilder::ShortEntry("FAR     TXT", AttrFile, 40000, 5000));
    b.WriteEntry(b.RootSlot(2), TFatImageBuilder::ShortEntry("FARDIR     ", AttrDir, 30000, 0));
    b.Chain({2, 3});
    b.Chain({40000, 40001, 40002});
    Mark(b, 2, "near");
    std::vector<std::byte> bytes = b.Take();
    bytes.resize(600 * 512); // the image ends within the first data clusters
    const TFatImageBuilder layout(l);
    Emit("total_sectors_past_end",
         {"A FAT16 boot sector claims 200,000 sectors; the image holds 600. NEAR.TXT lies in",
          "the image, FAR.TXT and FARDIR far past it. Expected: reads past the end fail quietly",
          "(the unattended answer is Ignore); no search or save runs past the image."},
         std::move(bytes), [&](THexImage& image) { NameRegions(image, layout); });
}

void TruncatedImage() {
    const TFatLayout l = Fat16(20000, 20);
    TFatImageBuilder b(l);
    b.WriteEntry(b.RootSlot(0), TFatImageBuilder::ShortEntry("HEAD    TXT", AttrFile, 2, 4000));
    b.Chain({2, 3});
    std::vector<std::byte> bytes = b.Take();
    // 20 × 512 + 100 = 10,340 bytes: 20 whole sectors and a partial one of 100 bytes.
    bytes.resize(20 * 512 + 100); // cut inside the first FAT, not at a sector end
    const TFatImageBuilder layout(l);
    Emit("truncated_image",
         {"A FAT16 volume of 20,000 sectors cut after 10,340 bytes, inside its first FAT and",
          "at no sector end. Expected: the device has 20 whole sectors; the drive lists what it",
          "can, and nothing reads past the image."},
         std::move(bytes), [&](THexImage& image) { NameRegions(image, layout); });
}

void HostileNames() {
    TFatImageBuilder b(SmallFat12());
    std::vector<TEntry> root;
    // Each of these files points at cluster 2 with size 10, matching the ten-byte mark written
    // there, so every one of them reads the same known content.
    Put(root, u"..", TFatImageBuilder::ShortEntry("DOTDOT  TXT", AttrFile, 2, 10));
    Put(root, u".", TFatImageBuilder::ShortEntry("DOT     TXT", AttrFile, 2, 10));
    Put(root, u"../../escape", TFatImageBuilder::ShortEntry("ESCAPE     ", AttrFile, 2, 10));
    Put(root, u"/etc/passwd", TFatImageBuilder::ShortEntry("PASSWD     ", AttrFile, 2, 10));
    Put(root, u"ctl\x01\x1B[2J\x7F", TFatImageBuilder::ShortEntry("CTL        ", AttrFile, 2, 10));
    // A real folder at cluster 3 whose long name is "..", holding the short names built below.
    Put(root, u"..", TFatImageBuilder::ShortEntry("UPDIR      ", AttrDir, 3, 0));
    b.WriteEntries(b.RootSlot(0), root);
    std::vector<TEntry> more;
    // Short names no formatter writes: a slash, NUL and control bytes, all blanks.
    more.push_back(TFatImageBuilder::ShortEntry("A/B     TXT", AttrFile, 2, 10));
    more.push_back(
        TFatImageBuilder::ShortEntry(std::string_view("N\0L\x01\x1F   TXT", 11), AttrFile, 2, 10));
    more.push_back(TFatImageBuilder::ShortEntry("           ", AttrFile, 2, 10));
    // 0xE5 deletes the entry, leaving "." as the rest of its name.
    more.push_back(TFatImageBuilder::ShortEntry("\xE5.      TXT", AttrFile, 2, 10));
    // A name whose first long-name unit ends it, and one with NUL inside.
    const TEntry empty = TFatImageBuilder::ShortEntry("EMPTY   TXT", AttrFile, 2, 10);
    auto lfn = TFatImageBuilder::LongNameEntries(u"x", empty, false);
    // "x" needs a single long-name entry, so front is that entry. Byte 1 is the low byte of its
    // first name unit, and zeroing it turns "x" into NUL, so the name ends before its first
    // character.
    lfn.front()[1] = std::byte{0};
    more.insert(more.end(), lfn.begin(), lfn.end());
    more.push_back(empty);
    // Built with an explicit length of 9 so that the NUL between "nul" and "after" stays in the
    // name.
    Put(more, std::u16string(u"nul\0after", 9),
        TFatImageBuilder::ShortEntry("NUL     TXT", AttrFile, 2, 10));
    // UPDIR's ".." names the root, and its own entries start at slot 2 after the dot entries.
    b.WriteDotEntries(3, 0);
    b.WriteEntries(b.ClusterSlot(3, 2), more);
    b.Chain({2});
    b.Chain({3});
    Mark(b, 2, "0123456789");
    EmitVolume(
        "hostile_names",
        {"Names that try to leave the save folder or to steer a terminal: long names \"..\",",
         "\".\", \"../../escape\", \"/etc/passwd\", control bytes; a folder whose long name is",
         "\"..\" holding short names with '/', NUL, control bytes, all blanks, \".\" after the",
         "deleted marker, an empty long name and one with NUL inside. Expected: every name",
         "is listed as stored; every saved name is one harmless component inside the folder."},
        b);
}

void Fat32RootCluster(const std::string& name, const std::string& what, uint32_t rootCluster) {
    TFatLayout l = SmallFat32();
    l.RootCluster = rootCluster;
    TFatImageBuilder b(l);
    // Cluster 2 is put in use and given the only entry, ORPHAN.TXT, while the layout's root
    // cluster points elsewhere.
    b.Chain({2});
    b.WriteEntry(b.ClusterSlot(2, 0),
                 TFatImageBuilder::ShortEntry("ORPHAN  TXT", AttrFile, 3, 600));
    b.Chain({3, 4});
    Mark(b, 3, "orphan file content");
    EmitVolume(name,
               {what, "The root folder's entries lie in cluster 2, which nothing names.",
                "Expected: Root lists nothing (never the boot sector or the FATs as entries);",
                "the searches and the save end."},
               b);
}

void Fat32DeletedHighWordLost() {
    TFatImageBuilder b(SmallFat32());
    b.Chain({2, 3});
    std::vector<TEntry> root;
    // A volume-label entry first, so the root holds one entry that is not a file.
    root.push_back(TFatImageBuilder::ShortEntry("TARNHIGH   ", AttrLabel, 0, 0));
    // 65,540 is 65,536 + 4: high word 1, low word 4.
    root.push_back(TFatImageBuilder::ShortEntry("HIGH    BIN", AttrFile, 65540, 600));
    // Deleted at 65,550: the entry kept only the low word, 14.
    Put(root, u"Deleted high.bin",
        TFatImageBuilder::ShortEntry("\xE5IGH~1  BIN", AttrFile, 14, 600), true);
    b.WriteEntries(b.ClusterSlot(2, 0), root);
    b.Chain({65540, 65541});
    Mark(b, 65540, "live file above 65,535");
    // Cluster 65,550 is marked but no entry reaches it, so its text must not appear in the
    // outcome; cluster 14's mark is what the deleted file should read.
    Mark(b, 65550, "deleted file above 65,535");
    Mark(b, 14, "what cluster 14 holds");
    EmitVolume("fat32_deleted_high_word_lost",
               {"FAT32: HIGH.BIN lives at cluster 65,540 (high word 1); a deleted file lay at",
                "65,550 but its entry kept only the low word (14). Expected: HIGH.BIN reads from",
                "65,540; the deleted file is listed at cluster 14 and reads what 14 holds."},
               b);
}

} // namespace

int main(int argc, char** argv) {
    // Exit status 2 for a wrong argument count. Each case writes its own file and overwrites any
    // earlier one of the same name.
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s CASES_FOLDER\n", argv[0]);
        return 2;
    }
    g_Folder = argv[1];
    CyclicFileChain();
    CyclicDirectoryChain();
    FolderLoops();
    SharedFolders();
    ExtendedPartitionLoop();
    BadGeometry("bytes_per_sector_zero", "The boot sector claims 0 bytes per sector.", 0, 1);
    BadGeometry("bytes_per_sector_huge", "The boot sector claims 32,768 bytes per sector.", 32768,
                1);
    BadGeometry("sectors_per_cluster_zero", "The boot sector claims 0 sectors per cluster.", 512,
                0);
    BadGeometry("sectors_per_cluster_huge",
                "The boot sector claims 255 sectors per cluster (no power of two).", 512, 255);
    BadGeometry("clusters_64k", "The boot sector claims 128 sectors of 512 bytes: 64 KiB clusters.",
                512, 128);
    TotalSectorsPastTheEnd();
    TruncatedImage();
    HostileNames();
    Fat32RootCluster("fat32_root_cluster_zero", "FAT32 with root cluster 0.", 0);
    Fat32RootCluster("fat32_root_cluster_past_end",
                     "FAT32 with root cluster 0x0FFFFFF0, past the end.", 0x0FFFFFF0);
    Fat32DeletedHighWordLost();
    return 0;
}

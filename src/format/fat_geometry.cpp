#include "format/fat_geometry.h"

#include "platform/little_endian.h"

#include <algorithm>

namespace tw::fat {

namespace {

using platform::LoadLE16;
using platform::LoadLE32;

/// Every sector buffer of a volume holds this many bytes.
constexpr uint32_t SupportedSectorBytes = 512;

/// The clusters one FAT of sectorsPerFat sectors has entries for, its first two aside.
uint64_t ClustersOfFat(uint8_t fatType, uint64_t sectorsPerFat) {
    const uint64_t bits = fatType == Fat12 ? 12 : fatType == Fat16 ? 16 : 32;
    const uint64_t entries = sectorsPerFat * SupportedSectorBytes * 8 / bits;
    return entries > 2 ? entries - 2 : 0;
}

uint64_t MaxClustersOf(uint8_t fatType) {
    return fatType == Fat12   ? MaxFat12Clusters
           : fatType == Fat16 ? MaxFat16Clusters
                              : MaxFat32Clusters;
}

} // namespace

TGeometryParse ParseFatGeometry(std::span<const std::byte> b, const TOpenEnd* openEnd) {
    TGeometryParse parse;
    TFatGeometry& g = parse.Geometry;
    if (b.size() < Boot::RecordBytes) {
        parse.Error = "the boot record is cut short";
        return parse;
    }
    g.BytesPerSector = LoadLE16(b, Boot::BytesPerSector);
    g.SectorsPerCluster = std::to_integer<uint8_t>(b[Boot::SectorsPerCluster]);
    g.ReservedSectors = LoadLE16(b, Boot::ReservedSectors);
    g.NumberOfFats = std::to_integer<uint8_t>(b[Boot::NumberOfFats]);
    const uint32_t rootEntries = LoadLE16(b, Boot::RootEntryCount);
    if (g.BytesPerSector != 512 && g.BytesPerSector != 1024 && g.BytesPerSector != 2048 &&
        g.BytesPerSector != 4096) {
        parse.Error = "sectors of " + std::to_string(g.BytesPerSector) + " bytes";
        return parse;
    }
    // Clusters of 64 KiB and more are no cluster size FAT allows.
    if (g.SectorsPerCluster == 0 || g.BytesPerSector * g.SectorsPerCluster >= 65536) {
        parse.Error = "clusters of " + std::to_string(g.SectorsPerCluster) + " sectors";
        return parse;
    }
    // Every count from here on is in units of 512 bytes, whatever the volume's sectors hold:
    // the engines read all volumes alike.
    const uint32_t scale = g.BytesPerSector / SupportedSectorBytes;
    g.DiskSectorBytes = g.BytesPerSector;
    g.BytesPerSector = SupportedSectorBytes;
    g.SectorsPerCluster *= scale;
    g.ReservedSectors *= scale;
    g.RootDirSectors = (rootEntries * 32 + g.DiskSectorBytes - 1) / g.DiskSectorBytes * scale;
    const uint16_t spf16 = LoadLE16(b, Boot::SectorsPerFat16);
    const uint64_t sectorsPerFat =
        uint64_t{spf16 != 0 ? spf16 : LoadLE32(b, Boot::SectorsPerFat32)} * scale;
    if (sectorsPerFat > UINT32_MAX) {
        parse.Error = "FATs of " + std::to_string(sectorsPerFat / scale) + " sectors";
        return parse;
    }
    g.SectorsPerFat = static_cast<uint32_t>(sectorsPerFat);
    g.FatSectors = uint64_t{g.SectorsPerFat} * g.NumberOfFats;
    g.FirstDataSector = g.FatSectors + g.ReservedSectors + g.RootDirSectors;
    const uint16_t total16 = LoadLE16(b, Boot::TotalSectors16);
    g.TotalSectors = openEnd != nullptr ? openEnd->SectorsToDeviceEnd
                     : total16 != 0     ? uint64_t{total16} * scale
                                        : uint64_t{LoadLE32(b, Boot::TotalSectors32)} * scale;
    if (g.TotalSectors <= g.FirstDataSector) {
        parse.Error = "the data area starts at sector " + std::to_string(g.FirstDataSector) +
                      ", past the volume's " + std::to_string(g.TotalSectors) + " sectors";
        return parse;
    }
    g.DataSectors = g.TotalSectors - g.FirstDataSector;
    uint64_t clusters = g.DataSectors / g.SectorsPerCluster;
    if (openEnd != nullptr) {
        // Nothing tells the volume's end but its FATs: no cluster they number is refused.
        g.FatType = openEnd->FatType;
        clusters = std::min(clusters, ClustersOfFat(g.FatType, g.SectorsPerFat));
    } else {
        g.FatType = clusters < 4085 ? Fat12 : clusters < 65525 ? Fat16 : Fat32;
    }
    const uint64_t most = MaxClustersOf(g.FatType);
    g.ClustersCapped = clusters > most;
    g.ClusterCount = static_cast<uint32_t>(std::min(clusters, most));
    if (g.FatType == Fat32) {
        g.RootCluster = LoadLE32(b, Boot::RootCluster32);
        g.RootDirSector =
            g.FirstDataSector +
            (g.RootCluster >= 2 ? uint64_t{g.RootCluster - 2} : 0) * g.SectorsPerCluster;
    } else {
        g.RootDirSector = g.FatSectors + g.ReservedSectors;
    }
    // FAT32's longer record moves the extended fields on (its 16-bit FAT size is zero).
    const size_t signature = LoadLE16(b, Boot::SectorsPerFat16) == 0 ? Boot::ExtendedSignature32
                                                                     : Boot::ExtendedSignature16;
    if (const auto mark = std::to_integer<uint8_t>(b[signature]); mark == 0x29 || mark == 0x28) {
        g.VolumeSerial = LoadLE32(b, signature + 1);
    }
    return parse;
}

} // namespace tw::fat

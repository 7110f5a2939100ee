// The file-data reader of a FAT volume: a file's bytes from its first cluster on, following
// consecutive clusters or a FAT copy's chain.
#include "devices/device.h"
#include "fat/fat_drive.h"
#include "models/log.h"

#include <algorithm>
#include <cstring>

namespace tw::fat {

namespace {
/// Whole sectors read straight into the caller's buffer per call (64 KiB).
constexpr uint32_t MaxRunSectors = 128;
} // namespace

uint64_t TFATdrive::ReadableSize(uint64_t claimedSize) const {
    const uint64_t dataAreaBytes = uint64_t{ClusterCount} * BytesPerCluster;
    return std::min(claimedSize, dataAreaBytes);
}

bool TFATdrive::InitReader(TFATFileReader& reader, uint32_t firstCluster, uint64_t size) {
    const uint64_t readable = ReadableSize(size);
    if (readable < size) {
        Log().Write("file from cluster " + std::to_string(firstCluster) + " claims " +
                        std::to_string(size) +
                        " bytes, more than the volume's data area; it is read as " +
                        std::to_string(readable) + " bytes",
                    3);
    }
    reader = TFATFileReader{firstCluster, firstCluster, 0, readable, false};
    return true;
}

uint32_t TFATdrive::NextDataCluster(const TFATFileReader& reader, uint32_t cluster,
                                    uint8_t fatChoice) {
    if (reader.Contiguous) {
        return cluster + 1;
    }
    if (fatChoice != 0) {
        return GetFAT(cluster, fatChoice - 1u);
    }
    if (!reader.SkipTaken || FATInUse == 0) {
        return cluster + 1;
    }
    const TFreeClusters& free = FreeClusters(FATInUse - 1u);
    for (uint64_t next = free.NextFree(uint64_t{cluster} + 1); next != 0;) {
        if (!TakenByOtherDeleted(reader, static_cast<uint32_t>(next))) {
            return static_cast<uint32_t>(next);
        }
        // Every cluster of the stretch is claimed alike: go on past it.
        const uint64_t stretchLast = reader.OtherDeleted->StretchLast(next);
        next = stretchLast >= LastCluster() ? 0 : free.NextFree(stretchLast + 1);
    }
    // No free cluster is left before the volume ends: the file is read on as it lies.
    return cluster + 1;
}

const TFreeClusters& TFATdrive::FreeClusters(uint8_t copy) {
    return FileSystem().FreeClusters(*this, copy);
}

bool TFATdrive::NextFileCluster(TFATFileReader& reader, uint8_t fatChoice) {
    const uint32_t next = NextDataCluster(reader, reader.CurrentCluster, fatChoice);
    if (!IsValidCluster(next)) {
        // The chain or the volume ends before the file does: the rest reads as zeros rather
        // than as a repeat of the last cluster.
        Log().Write("file from cluster " + std::to_string(reader.StartCluster) +
                        " runs past its chain at cluster " + std::to_string(reader.CurrentCluster) +
                        "; the rest reads as zeros",
                    3);
        reader.PastEnd = true;
        reader.ZerosFrom = reader.Position;
        return false;
    }
    reader.CurrentCluster = next;
    if (reader.Runs) {
        if (!reader.Runs->empty() &&
            uint64_t{reader.Runs->back().First} + reader.Runs->back().Count == next) {
            ++reader.Runs->back().Count;
        } else {
            reader.Runs->push_back(TClusterRun{next, 1});
        }
    }
    return true;
}

bool TFATdrive::ReadFile(TFATFileReader& reader, uint32_t count, uint32_t& got, uint8_t fatChoice,
                         std::byte* buffer) {
    got = 0;
    if (reader.Position >= reader.Size) {
        return reader.Position == reader.Size;
    }
    const uint32_t spc = SectorsPerCluster();
    if (spc == 0) {
        return false;
    }
    const uint32_t clusterBytes = spc * VolumeSectorBytes;
    uint32_t remaining =
        static_cast<uint32_t>(std::min<uint64_t>(count, reader.Size - reader.Position));
    while (remaining > 0) {
        if (!reader.PastEnd && !IsValidCluster(reader.CurrentCluster)) {
            Log().Write("file from cluster " + std::to_string(reader.StartCluster) +
                            " has no valid cluster at byte " + std::to_string(reader.Position) +
                            "; the rest reads as zeros",
                        3);
            reader.PastEnd = true;
            reader.ZerosFrom = reader.Position;
        }
        if (reader.PastEnd) {
            std::memset(buffer, 0, remaining);
            reader.Position += remaining;
            got += remaining;
            return true;
        }
        if (reader.Position >= reader.ValidEnd) {
            // Never written: zeros, a cluster at a time so that the reader keeps its place,
            // with nothing read.
            const auto n = static_cast<uint32_t>(
                std::min<uint64_t>(remaining, clusterBytes - reader.Position % clusterBytes));
            std::memset(buffer, 0, n);
            buffer += n;
            got += n;
            remaining -= n;
            MoveOn(reader, n, clusterBytes, fatChoice);
            continue;
        }
        const auto k = static_cast<uint32_t>((reader.Position / VolumeSectorBytes) % spc);
        const auto o = static_cast<uint32_t>(reader.Position % VolumeSectorBytes);
        const uint64_t sector = uint64_t{ClusterToSector(reader.CurrentCluster)} + k;
        uint32_t n = 0;
        if (o == 0 && remaining >= VolumeSectorBytes) {
            // Whole sectors: one read for the run of contiguous clusters ahead.
            const uint32_t wanted = std::min(remaining / VolumeSectorBytes, MaxRunSectors);
            const auto run = static_cast<uint32_t>(SectorsInRow(reader, k, wanted, fatChoice));
            // The run is read in one go; when that fails it is read again sector by sector,
            // so that only the bad sectors ask and, when ignored, read as zeros.
            if (!ReadSectors(sector, static_cast<uint32_t>(run), false, buffer)) {
                for (uint32_t i = 0; i < run; ++i) {
                    if (!ReadSectors(sector + i, 1, true, buffer + size_t{i} * VolumeSectorBytes)) {
                        return false;
                    }
                }
            }
            n = run * VolumeSectorBytes;
            NoteFilled(reader, sector, run, 0, n);
        } else {
            if (!FillCache(m_FileCache, sector)) {
                return false;
            }
            n = std::min(VolumeSectorBytes - o, remaining);
            std::memcpy(buffer, m_FileCache.Data.data() + o, n);
            if (m_FileCache.Filled) {
                NoteFilled(reader, sector, 1, o, n);
            }
        }
        if (reader.Position + n > reader.ValidEnd) {
            const uint64_t valid =
                reader.ValidEnd > reader.Position ? reader.ValidEnd - reader.Position : 0;
            std::memset(buffer + valid, 0, n - valid);
        }
        buffer += n;
        got += n;
        remaining -= n;
        MoveOn(reader, n, clusterBytes, fatChoice);
    }
    return true;
}

uint64_t TFATdrive::SectorsInRow(const TFATFileReader& reader, uint32_t k, uint64_t wanted,
                                 uint8_t fatChoice) {
    const uint32_t spc = SectorsPerCluster();
    uint64_t run = std::min<uint64_t>(spc - k, wanted);
    for (uint32_t cluster = reader.CurrentCluster; run < wanted;) {
        const uint32_t next = NextDataCluster(reader, cluster, fatChoice);
        if (next != cluster + 1 || !IsValidCluster(next)) {
            break;
        }
        cluster = next;
        run = std::min<uint64_t>(run + spc, wanted);
    }
    return run;
}

void TFATdrive::MoveOn(TFATFileReader& reader, uint32_t bytes, uint32_t clusterBytes,
                       uint8_t fatChoice) {
    // Step over every cluster boundary the bytes crossed. At the file's end the reader stays
    // on the last cluster read, so that the runs name every cluster of the file.
    const uint64_t before = reader.Position;
    reader.Position += bytes;
    const uint64_t holds = reader.Position < reader.Size ? reader.Position : reader.Position - 1;
    const uint64_t crossed = holds / clusterBytes - before / clusterBytes;
    for (uint64_t i = 0; i < crossed && !reader.PastEnd; ++i) {
        NextFileCluster(reader, fatChoice);
    }
}

bool TFATdrive::RunOnDevice(TFATFileReader& reader, uint32_t count, uint8_t fatChoice,
                            uint64_t& deviceByte, uint32_t& bytes) {
    const uint32_t spc = SectorsPerCluster();
    if (reader.Position >= reader.Size || reader.Position >= reader.ValidEnd || reader.PastEnd ||
        spc == 0 || Device == nullptr || Device->BytesPerSector == 0 ||
        !IsValidCluster(reader.CurrentCluster) || Device->SourcePath().empty()) {
        return false;
    }
    const uint64_t wantedBytes =
        std::min<uint64_t>(count, std::min(reader.Size, reader.ValidEnd) - reader.Position);
    const auto k = static_cast<uint32_t>((reader.Position / VolumeSectorBytes) % spc);
    const auto o = static_cast<uint32_t>(reader.Position % VolumeSectorBytes);
    const uint64_t wanted = (o + wantedBytes + VolumeSectorBytes - 1) / VolumeSectorBytes;
    const uint64_t run = SectorsInRow(reader, k, wanted, fatChoice);
    // Sectors that could not be read, or past the device's end, are ReadFile's to answer.
    const uint64_t sector = ClusterToSector(reader.CurrentCluster) + k;
    const uint64_t lastDevice = DeviceSectorOf(sector + run - 1);
    if (SectorsFilled(sector, run) || lastDevice >= Device->TotalSectors) {
        return false;
    }
    deviceByte = VolumeStart * Device->BytesPerSector + sector * VolumeSectorBytes + o;
    bytes = static_cast<uint32_t>(std::min<uint64_t>(wantedBytes, run * VolumeSectorBytes - o));
    MoveOn(reader, bytes, spc * VolumeSectorBytes, fatChoice);
    return true;
}

void TFATdrive::NoteFilled(TFATFileReader& reader, uint64_t sector, uint32_t count, uint32_t skip,
                           uint32_t bytes) const {
    if (reader.Filled == nullptr || !SectorsFilled(sector, count)) {
        return;
    }
    for (uint32_t i = 0; i < count; ++i) {
        if (!SectorsFilled(sector + i, 1)) {
            continue;
        }
        // Sector i holds bytes [i * 512 - skip, (i + 1) * 512 - skip) of this read.
        const uint64_t from = uint64_t{i} * VolumeSectorBytes - (i == 0 ? 0 : skip);
        const uint64_t to = std::min<uint64_t>(uint64_t{i + 1} * VolumeSectorBytes - skip, bytes);
        if (from >= to) {
            continue;
        }
        const uint64_t offset = reader.Position + from;
        std::vector<TFileRange>& ranges = *reader.Filled;
        if (!ranges.empty() && ranges.back().Offset + ranges.back().Length == offset) {
            ranges.back().Length += to - from;
        } else {
            ranges.push_back(TFileRange{offset, to - from});
        }
    }
}

uint64_t TFATdrive::HeldBytes(const TFATFileReader& reader, uint8_t fatChoice) {
    if (BytesPerCluster == 0) {
        return 0;
    }
    // ReadFile steps to a file's next cluster as this walk does, and where the walk finds
    // none, the rest reads as zeros from that cluster boundary on.
    uint64_t held = 0;
    (void)WalkReadClusters(reader, fatChoice, [&](uint64_t index, uint32_t) {
        held = std::min(reader.Size, (index + 1) * BytesPerCluster);
        return true;
    });
    return held;
}

bool TFATdrive::SeekFile(TFATFileReader& reader, uint64_t position, uint8_t fatChoice) {
    if (reader.StartCluster == 0 || position >= reader.Size || BytesPerCluster == 0) {
        return false;
    }
    uint32_t c = reader.StartCluster;
    uint64_t n = position / BytesPerCluster;
    // Forward from where the reader stands, whose cluster holds its position: a walk over a
    // large file's structure seeks ahead often, and each seek from the start would follow
    // the whole run again.
    if (!reader.PastEnd && reader.Position < reader.Size && position >= reader.Position &&
        IsValidCluster(reader.CurrentCluster)) {
        c = reader.CurrentCluster;
        n -= reader.Position / BytesPerCluster;
    }
    while (n > 0 && ClassifyFATValue(FATType, c) != FatEndOfChain && IsValidCluster(c)) {
        c = NextDataCluster(reader, c, fatChoice);
        --n;
    }
    if (n != 0) {
        return false;
    }
    reader.CurrentCluster = c;
    reader.Position = position;
    reader.PastEnd = false;
    return true;
}

} // namespace tw::fat

// The analyser's pass over a device's sectors: what they show of a volume's FATs, data and
// root folder, and the drive rebuilt from it once the layout is known.
#include "fat/fat_analyser.h"

#include "devices/device.h"
#include "devices/drive_list.h"
#include "fat/fat_drive.h"
#include "models/log.h"

#include <algorithm>
#include <array>
#include <memory>
#include <string>

namespace tw::fat {

namespace {

/// Bytes of the first FAT start sector kept for recognising its copies.
constexpr uint32_t FATStartCompareBytes = 512;
/// A FAT start differing from the first one in fewer bytes than this is a copy of it.
constexpr uint32_t FATCopyMaxDifferences = 16;

constexpr const char* RebuiltDriveName = "DRIVE (without BootSec)";

/// A sector distance as a 32-bit count: no FAT or cluster number of a volume is larger,
/// and a larger distance between sectors of a hostile disk must not wrap to a small one.
uint32_t Saturated32(uint64_t value) {
    return static_cast<uint32_t>(std::min<uint64_t>(value, 0xFFFFFFFFu));
}

} // namespace

void TFATAnalyser::Attach(devices::TDevice& device) {
    Device = &device;
    // One device sector, and never fewer than the bytes a FAT start is compared over.
    FATStartCopy.assign(std::max<size_t>(device.BytesPerSector, FATStartCompareBytes),
                        std::byte{0});
    Reset();
}

void TFATAnalyser::Detach() {
    FATStartCopy.clear();
    FATStartCopy.shrink_to_fit();
}

void TFATAnalyser::Reset() {
    FATStart = 0;
    FATEnd = 0;
    FATCopies = 0;
    SectorsPerFAT = 0;
    FATFound = false;
    DataStartFound = false;
    RootFound = false;
    SectorsPerCluster = 0;
    ClusterLimit = 0;
    FirstDotCluster = 0;
    FirstDotSector = 0;
    DataStart = 0;
    DirRun = 0;
    RootSector = 0;
    RootDirRun = 0;
    RootCluster = 0;
}

const models::TLog& TFATAnalyser::Log() const {
    return Device->Context().Session.Log;
}

uint32_t CountDifferentBytes(std::span<const std::byte> a, std::span<const std::byte> b,
                             uint32_t n) {
    const size_t common = std::min<size_t>({n, a.size(), b.size()});
    // Positions that one of the buffers does not reach count as different.
    uint32_t differences = static_cast<uint32_t>(n - common);
    for (size_t i = 0; i < common; ++i) {
        if (a[i] != b[i]) {
            ++differences;
        }
    }
    return differences;
}

bool TFATAnalyser::AnalyseSector(devices::TDriveList& drives, uint64_t sector,
                                 std::span<const std::byte> data) {
    uint8_t fatType = FatTypeNone;
    bool isStart = false;
    if (!DataStartFound && DetectFATSector(data, fatType, isStart)) {
        FATFound = true;
        FATType = fatType;
        if (isStart) {
            const size_t kept = std::min<size_t>(FATStartCompareBytes, data.size());
            if (FATStart == 0) {
                FATStart = sector;
                ++FATCopies;
                if (FATStartCopy.size() < FATStartCompareBytes) {
                    FATStartCopy.assign(FATStartCompareBytes, std::byte{0});
                }
                std::copy_n(data.begin(), kept, FATStartCopy.begin());
            } else if (CountDifferentBytes(data, FATStartCopy, FATStartCompareBytes) <
                       FATCopyMaxDifferences) {
                ++FATCopies;
                FATEnd = sector - 1;
                SectorsPerFAT = Saturated32(sector - FATStart);
            }
        }
    }
    if (!FATFound) {
        return false;
    }
    if (ClusterLimit == 0) {
        ClusterLimit = OpenClusterLimit;
    }
    uint32_t dotCluster = 0;
    const bool dot = IsDotDirectorySector(data, dotCluster);
    const bool dir = LooksLikeDirEntries(data, ClusterLimit * 128, ClusterLimit);
    DirRun = dir ? static_cast<uint8_t>(DirRun + 1) : 0;
    // A root folder that holds few entries fills its first sector only partly: its
    // entries up to the end marker, then zeros, are as good a sign.
    const bool shortRoot =
        !dot && !dir &&
        LooksLikeShortFolderSector(data, uint64_t{ClusterLimit} * 128 * 512, ClusterLimit);
    if (!dot && (dir || shortRoot) && HasSingleVolumeLabel(data)) {
        RootFound = true;
        RootSector = sector;
        RootDirRun = DirRun;
    }
    if (dot) {
        DataStartFound = true;
        if (FirstDotCluster == 0) {
            FirstDotCluster = dotCluster;
            FirstDotSector = sector;
        } else if (SectorsPerCluster == 0 && dotCluster > FirstDotCluster) {
            // A second "." naming the same or a lower cluster tells nothing about the cluster
            // size (and would divide by zero): such sectors are passed over, as is a pair
            // whose distance gives less than one sector per cluster.
            const auto spc =
                static_cast<uint16_t>((sector - FirstDotSector) / (dotCluster - FirstDotCluster));
            if (spc != 0) {
                SectorsPerCluster = spc;
                DataStart = sector - (dotCluster - 2) * SectorsPerCluster;
                if (FATEnd == 0) {
                    FATEnd = DataStart - 1;
                    SectorsPerFAT = Saturated32(FATEnd - FATStart + 1);
                }
                Log().Write("FAT startsec: " + std::to_string(FATStart) +
                                ", endsec: " + std::to_string(FATEnd),
                            3);
                Log().Write("data startsec: " + std::to_string(DataStart), 3);
            }
        }
    }
    // A FAT12 or FAT16 volume keeps its root folder in the sectors between its FATs and its
    // data: it is rebuilt with that fixed root.
    const uint64_t fatsEnd = uint64_t{FATStart} + uint64_t{FATCopies} * SectorsPerFAT;
    const bool fixedRoot = FATType != Fat32 && SectorsPerCluster != 0 && FATCopies != 0 &&
                           SectorsPerFAT != 0 && DataStart > fatsEnd;
    if (!fixedRoot && RootFound && SectorsPerCluster != 0) {
        RootFound = (RootSector - DataStart) % SectorsPerCluster <= RootDirRun;
    }
    if (!fixedRoot && (!RootFound || SectorsPerCluster == 0)) {
        return false;
    }

    if (!fixedRoot) {
        RootCluster = Saturated32((RootSector - DataStart) / SectorsPerCluster + 2);
        Log().Write("root clus: " + std::to_string(RootCluster) + "\r", 3);
    }
    if (FATType != Fat32 && !fixedRoot) {
        // The rebuilt record always reads as FAT32: a fixed root directory is not accounted
        // for, so the folders of such a volume may not list. The layout found is kept here.
        Log().Write("rebuilt FAT" + std::string(FATType == Fat16 ? "16" : "12") +
                        " volume read as FAT32: FAT sectors " + std::to_string(FATStart) + ".." +
                        std::to_string(FATEnd) + " (" + std::to_string(FATCopies) +
                        " copies), data from sector " + std::to_string(DataStart) + ", " +
                        std::to_string(SectorsPerCluster) + " sectors per cluster, root sector " +
                        std::to_string(RootSector),
                    1);
    }
    // FATs that lie inside a volume found already are that volume's, not a lost one; a
    // partition whose boot sector could not be read is the volume's place.
    const uint64_t start = FATStart - 1;
    const devices::TCustomDrive* partition = nullptr;
    for (int i = 0; i < drives.Count(); ++i) {
        const devices::TCustomDrive& listed = *drives.Items(i);
        const auto* fat = dynamic_cast<const TFATdrive*>(&listed);
        constexpr uint32_t MaxReserved = 64;
        if (fat && fat->Device == Device && fat->FATType == FatTypeNone && (fat->Flags & 3) == 0 &&
            fat->VolumeStart < FATStart && FATStart - fat->VolumeStart <= MaxReserved) {
            partition = fat;
            continue;
        }
        if (listed.Device == Device && start >= listed.VolumeStart &&
            start < uint64_t{listed.VolumeStart} + listed.VolumeSectors) {
            Log().Write("FATs from sector " + std::to_string(FATStart) +
                            " belong to the volume at sector " +
                            std::to_string(listed.VolumeStart) + "; no drive rebuilt",
                        3);
            Reset();
            return false;
        }
    }
    auto drive = std::make_unique<TFATdrive>(Device->Context().Session);
    BuildBootSector(drive->BootRecord);
    uint32_t reserved = fixedRoot          ? PlaceFixedRootVolume(drive->BootRecord)
                        : FATType == Fat32 ? PlaceFat32Volume(drive->BootRecord)
                                           : 1;
    if (partition) {
        reserved =
            FitToPartition(drive->BootRecord, partition->VolumeStart, partition->VolumeSectors);
    }
    drive->Device = Device;
    drive->Flags = 3;
    drive->BootSector = FATStart - reserved;
    drive->VolumeStart = FATStart - reserved;
    const std::array<std::byte, Boot::RecordBytes> record = drive->BootRecord;
    if (LoadLE16(record, Boot::TotalSectors16) == 0 &&
        LoadLE32(record, Boot::TotalSectors32) == 0) {
        drive->OpenEndedType = FATType;
    }
    (void)drive->ParseBootSector(record, true);
    drive->VolumeSectors = drive->TotalSectors;
    drive->Name += RebuiltDriveName;
    drive->CreateCategories();
    if (partition) {
        drives.Replace(*partition, std::move(drive));
    } else {
        drives.Append(std::move(drive));
    }
    Reset();
    return true;
}

} // namespace tw::fat

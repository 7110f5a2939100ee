// How a deleted file is read: its clusters one after the other, passing over what other files
// hold, as far as the evidence on the volume says.
#include "content/file_structure.h"
#include "fat/fat_directory.h"
#include "fat/fat_drive.h"
#include "models/log.h"

#include <algorithm>

namespace tw::fat {

using content::CheckStructure;
using content::IsWeakCheck;
using content::StartsAsType;
using content::StructureTypeOf;
using content::TFileBytes;
using content::TStructureCheck;
using content::TStructureVerdict;

uint32_t WrittenStamp(const TFATFile& file) {
    return uint32_t{file.Date} << 16 | file.Time;
}

bool TFATdrive::TakenByOtherDeleted(const TFATFileReader& reader, uint32_t cluster,
                                    std::optional<uint32_t> newerThan) const {
    return reader.OtherDeleted != nullptr &&
           reader.OtherDeleted->Claims(cluster, reader.Owner, newerThan);
}

std::vector<TDeletedRun>
TFATdrive::RunsOfDeletedFiles(const std::function<bool(const TFATFile&)>& keep) {
    std::vector<TDeletedRun> runs;
    if (BytesPerCluster == 0 || !DeletedDir) {
        return runs;
    }
    // Through "Deleted", whose folders are always loaded with their deleted entries (Root's
    // may be loaded as the live list, without them).
    static_cast<TFATDirectory&>(*DeletedDir)
        .ForEach(
            [&](devices::TCustomItem& item) {
                if (!item.IsDeleted() || item.IsDirectory()) {
                    return true;
                }
                const auto& file = static_cast<const TFATFile&>(item);
                if (IsValidCluster(file.FirstCluster) && file.Size > 0 && keep(file)) {
                    const uint64_t clusters =
                        (uint64_t{file.Size} + BytesPerCluster - 1) / BytesPerCluster;
                    const uint64_t last = std::min(file.FirstCluster + clusters - 1, LastCluster());
                    runs.push_back({file.FirstCluster, static_cast<uint32_t>(last),
                                    file.FirstCluster, WrittenStamp(file)});
                }
                return true;
            },
            true, false, true);
    std::sort(runs.begin(), runs.end(),
              [](const TDeletedRun& a, const TDeletedRun& b) { return a.First < b.First; });
    return runs;
}

void TFATdrive::ForgetOtherFatsRuns() {
    if (m_RunsFat != FATInUse) {
        m_DeletedRuns.reset();
        m_IntactDeletedRuns.reset();
        m_RunsFat = FATInUse;
    }
}

const TRunOverlaps& TFATdrive::DeletedRuns() {
    ForgetOtherFatsRuns();
    if (!m_DeletedRuns) {
        m_DeletedRuns = std::make_unique<TRunOverlaps>(
            RunsOfDeletedFiles([](const TFATFile&) { return true; }));
    }
    return *m_DeletedRuns;
}

bool TFATdrive::MeetsOtherDeleted(const TFATFileReader& reader, uint8_t fatChoice) {
    if (BytesPerCluster == 0 || !IsValidCluster(reader.StartCluster)) {
        return false;
    }
    const uint64_t clusters = (uint64_t{reader.Size} + BytesPerCluster - 1) / BytesPerCluster;
    TFATFileReader plain = reader;
    plain.OtherDeleted = nullptr;
    uint32_t cluster = reader.StartCluster;
    for (uint64_t k = 1; k < clusters; ++k) {
        cluster = NextDataCluster(plain, cluster, fatChoice);
        if (!IsValidCluster(cluster)) {
            return false;
        }
        if (TakenByOtherDeleted(reader, cluster)) {
            return true;
        }
    }
    return false;
}

TStructureCheck TFATdrive::CheckRun(const std::string& type, const TFATFileReader& how,
                                    uint8_t fatChoice) {
    TFATFileReader walk = how;
    walk.Runs = nullptr;
    const TFileBytes read = [&](uint64_t offset, std::span<std::byte> out) -> size_t {
        if (offset >= walk.Size || (offset != walk.Position &&
                                    !SeekFile(walk, static_cast<uint32_t>(offset), fatChoice))) {
            return 0;
        }
        uint32_t got = 0;
        const uint32_t want =
            static_cast<uint32_t>(std::min<uint64_t>(out.size(), walk.Size - offset));
        return ReadFile(walk, want, got, fatChoice, out.data()) ? got : 0;
    };
    return CheckStructure(type, read, how.Size);
}

std::function<TFATdrive::TClaim(uint32_t)>
TFATdrive::ClaimsAgainst(const TFATFileReader& reader, const TFATFile& file, bool fatTells) {
    TFATFileReader others = reader;
    others.OtherDeleted = &DeletedRuns();
    others.Owner = file.FirstCluster;
    fatTells = fatTells && FATInUse > 0;
    return [this, others, fatTells, written = WrittenStamp(file)](uint32_t cluster) {
        if (fatTells && !IsFreeCluster(cluster, FATInUse - 1u)) {
            return TClaim::Live;
        }
        return TakenByOtherDeleted(others, cluster, written) ? TClaim::LaterDeleted : TClaim::None;
    };
}

void TFATdrive::PrepareRead(TFATFileReader& reader, const TFATFile& file, uint8_t fatChoice) {
    reader.Contiguous = file.Contiguous;
    reader.ValidEnd = file.ValidSize;
    reader.SkipTaken = SkipsTakenClusters(file.IsDeleted(), fatChoice);
    const std::string type = StructureTypeOf(file.Name);
    if (!file.IsDeleted() || fatChoice != 0 || type.empty() || file.Size == 0) {
        return;
    }
    // Whether the file read that way ends exactly where its entry says, as its type's
    // structure tells; or, less strictly, in its last cluster.
    auto holdsTogether = [&](const TFATFileReader& how) {
        const TStructureCheck check = CheckRun(type, how, fatChoice);
        return check.Verdict == TStructureVerdict::Ends && check.Size == reader.Size;
    };
    auto endsInItsLastCluster = [&](const TFATFileReader& how) {
        return EndsInLastCluster(CheckRun(type, how, fatChoice), reader.Size);
    };
    // A first cluster that starts as the type does is taken as the entry says; only one
    // that does not may have lost its high word.
    // Text holds together wherever text lies: it gives no evidence of the block.
    if (FATType == Fat32 && (file.FirstCluster >> 16) == 0 && LastCluster() > 0xFFFF &&
        !IsWeakCheck(type) && !StartsAsItsType(file, type, file.FirstCluster)) {
        ChooseHighWord(reader, file, type, endsInItsLastCluster);
    }
    if (!reader.SkipTaken) {
        return;
    }
    TFATFileReader around = reader;
    around.OtherDeleted = &DeletedRuns();
    around.Owner = file.FirstCluster;
    // Only a run that meets another deleted file's clusters could be read another way; the
    // bytes are read (twice) only then.
    if (!MeetsOtherDeleted(around, fatChoice) || holdsTogether(reader)) {
        return;
    }
    if (holdsTogether(around)) {
        Log().Write("deleted file " + file.Name +
                        " is read around the clusters of other deleted "
                        "files: only so do its bytes hang together",
                    3);
        reader = around;
        return;
    }
    // Files deleted earlier may still claim clusters that this file wrote over (a file
    // written into the gaps they left): it is read around only the deleted files whose own
    // bytes are still there.
    TFATFileReader aroundIntact = around;
    aroundIntact.OtherDeleted = &IntactDeletedRuns();
    if (!aroundIntact.OtherDeleted->Empty() && MeetsOtherDeleted(aroundIntact, fatChoice) &&
        holdsTogether(aroundIntact)) {
        Log().Write("deleted file " + file.Name +
                        " is read around the clusters of other deleted files whose bytes "
                        "are their own: only so do its bytes hang together",
                    3);
        reader = aroundIntact;
    }
}

const TRunOverlaps& TFATdrive::IntactDeletedRuns() {
    ForgetOtherFatsRuns();
    if (m_IntactDeletedRuns) {
        return *m_IntactDeletedRuns;
    }
    // Each file read as its plain run, passing over only what the FAT gives away: a run
    // whose bytes hang together as its type's (or as text) still holds its own file.
    m_IntactDeletedRuns =
        std::make_unique<TRunOverlaps>(RunsOfDeletedFiles([&](const TFATFile& file) {
            TFATFileReader plain;
            InitReader(plain, file.FirstCluster, file.Size);
            plain.SkipTaken = SkipsTakenClusters(true, 0);
            const std::string type = StructureTypeOf(file.Name);
            return EndsInLastCluster(CheckRun(type.empty() ? "TXT" : type, plain, 0), plain.Size);
        }));
    return *m_IntactDeletedRuns;
}

bool TFATdrive::StartsAsItsType(const TFATFile& file, const std::string& type, uint32_t cluster) {
    if (!IsValidCluster(cluster)) {
        return false;
    }
    // One sector tells the signatures apart.
    std::array<std::byte, VolumeSectorBytes> first{};
    if (!ReadSectors(ClusterToSector(cluster), 1, false, first.data())) {
        return false;
    }
    const size_t bytes = std::min<size_t>(first.size(), file.Size);
    return StartsAsType(type, std::span<const std::byte>(first).first(bytes));
}

void TFATdrive::ChooseHighWord(TFATFileReader& reader, const TFATFile& file,
                               const std::string& type,
                               const std::function<bool(const TFATFileReader&)>& verifies) {
    // Windows clears the high word of a FAT32 entry's first cluster when it deletes the
    // entry: the file may start in any 65536-cluster block at the same low word. A block
    // wins when the cluster there is free and the bytes from it hang together. Each check
    // reads up to the file's size: a few are checked at most, so that a large file on a
    // large volume (a block every 65536 clusters) is not read once per block.
    constexpr int MaxChecked = 4;
    int checked = 0;
    for (uint64_t high = 1; (high << 16) <= LastCluster() && checked < MaxChecked; ++high) {
        const uint64_t candidate = high << 16 | (file.FirstCluster & 0xFFFFu);
        if (!IsValidCluster(candidate)) {
            break;
        }
        if (FATInUse > 0 && !IsFreeCluster(static_cast<uint32_t>(candidate), FATInUse - 1u)) {
            continue;
        }
        if (!StartsAsItsType(file, type, static_cast<uint32_t>(candidate))) {
            continue;
        }
        TFATFileReader tried = reader;
        tried.StartCluster = tried.CurrentCluster = static_cast<uint32_t>(candidate);
        ++checked;
        if (verifies(tried)) {
            Log().Write("deleted file " + file.Name + " starts at cluster " +
                            std::to_string(candidate) +
                            ": its entry lost the high word of its first cluster, and only "
                            "from there do its bytes hang together",
                        3);
            reader = tried;
            return;
        }
    }
}

} // namespace tw::fat

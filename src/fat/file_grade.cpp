// The grade of a deleted or found file: what the volume's evidence says of its bytes.
#include "fat/file_grade.h"

#include "content/file_structure.h"
#include "devices/device.h"
#include "fat/fat_choice.h"
#include "fat/fat_directory.h"
#include "fat/fat_drive.h"

#include <cctype>

namespace tw::fat {

using content::IsWeakCheck;
using content::StructureTypeOf;
using content::TStructureCheck;
using content::TStructureVerdict;

namespace {

/// The checked type of a file: a found file's name ends in the type its signature gave,
/// any other file's type follows its extension.
std::string CheckedTypeOf(const TFATFile& file, bool found) {
    if (!found) {
        return StructureTypeOf(file.Name);
    }
    const size_t dot = file.Name.rfind('.');
    std::string type = dot == std::string::npos ? std::string() : file.Name.substr(dot + 1);
    for (char& c : type) {
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return type;
}

} // namespace

const char* GradeText(TGrade grade) {
    switch (grade) {
    case TGrade::Verified:
        return "verified";
    case TGrade::Likely:
        return "likely";
    case TGrade::Partial:
        return "partial";
    case TGrade::Overwritten:
        return "overwritten";
    case TGrade::None:
        break;
    }
    return "";
}

std::string TFATdrive::CheckedTypeOf(const TFATFile& file) const {
    const bool found = StatusOf(file) == TItemStatus::isLost && file.Parent == LostDir.get();
    return fat::CheckedTypeOf(file, found);
}

TGrade TFATdrive::GradeOf(const TFATFile& file, uint8_t fatChoice, const TFATFileReader* plan,
                          const TStructureCheck* checked) {
    const TItemStatus status = StatusOf(file);
    if (status == TItemStatus::isLive || file.IsDirectory() || BytesPerCluster == 0) {
        return TGrade::None;
    }
    if (file.Size == 0) {
        return TGrade::Likely;
    }
    if (!IsValidCluster(file.FirstCluster)) {
        return TGrade::Overwritten;
    }
    TFATFileReader reader;
    if (plan != nullptr) {
        reader = *plan;
        reader.Runs = nullptr;
        reader.Filled = nullptr;
    } else {
        InitReader(reader, file.FirstCluster, file.Size);
        PrepareRead(reader, file, fatChoice);
    }

    // The bytes as they would be saved hang together as their type says, up to their last
    // cluster (a file may carry a few bytes after its structure's end).
    const std::string type = CheckedTypeOf(file);
    TStructureVerdict verdict = TStructureVerdict::Unknown;
    bool holdsTogether = false;
    if (!type.empty()) {
        const TStructureCheck check =
            checked != nullptr ? *checked : CheckRun(type, reader, fatChoice);
        verdict = check.Verdict;
        holdsTogether = EndsInLastCluster(check, reader.Size);
    }
    // Zeros that stand for sectors that could not be read may still pass a check (a JPEG's
    // entropy data has no structure): such a file is never more than partial.
    if (ReadsFilledSectors(reader, fatChoice)) {
        return TGrade::Partial;
    }
    // Text holds together whichever text fills the clusters: it is verified only when no
    // other file claims them as well.
    if (holdsTogether && !IsWeakCheck(type)) {
        return TGrade::Verified;
    }

    // Which of the clusters it is read from something else holds (see ClaimsAgainst).
    const auto claimed = ClaimsAgainst(reader, file, fatChoice == 0);
    bool overwritten = false;
    bool taken = false;
    const bool inVolume = WalkReadClusters(reader, fatChoice, [&](uint64_t k, uint32_t cluster) {
        const TClaim claim = claimed(cluster);
        overwritten = k == 0 && claim == TClaim::Live;
        taken = claim != TClaim::None;
        return !taken;
    });
    taken = taken || !inVolume; // a file that runs past the volume has no end there
    if (overwritten) {
        return TGrade::Overwritten;
    }
    if (taken || verdict == TStructureVerdict::Broken) {
        return TGrade::Partial;
    }
    return holdsTogether ? TGrade::Verified : TGrade::Likely;
}

bool TFATdrive::HoldsItsBytes(const TFATFile& file, std::vector<TClusterRun>& runs) {
    runs.clear();
    if (StatusOf(file) != TItemStatus::isDeleted || file.IsDirectory() || file.Size == 0 ||
        BytesPerCluster == 0 || !IsValidCluster(file.FirstCluster)) {
        return false;
    }
    TFATFileReader reader;
    InitReader(reader, file.FirstCluster, file.Size);
    PrepareRead(reader, file, 0);
    const TGrade grade = GradeOf(file, 0, &reader);
    if (grade == TGrade::Overwritten) {
        return false;
    }
    const auto claims = ClaimsAgainst(reader, file, true);
    bool claimed = false;
    const bool inVolume = WalkReadClusters(reader, 0, [&](uint64_t, uint32_t cluster) {
        claimed = claimed || claims(cluster) != TClaim::None;
        if (!runs.empty() && uint64_t{runs.back().First} + runs.back().Count == cluster) {
            ++runs.back().Count;
        } else {
            runs.push_back(TClusterRun{cluster, 1});
        }
        return true;
    });
    // Verified bytes are the file's; text is, where nothing else claims its clusters.
    const bool intact = inVolume && (grade == TGrade::Verified ||
                                     (!claimed && !ReadsFilledSectors(reader, 0) &&
                                      EndsInLastCluster(CheckRun("TXT", reader, 0), reader.Size)));
    if (!intact) {
        runs.clear();
    }
    return intact;
}

bool TFATdrive::WalkReadClusters(const TFATFileReader& reader, uint8_t fatChoice,
                                 const std::function<bool(uint64_t, uint32_t)>& visit) {
    const uint64_t clusters = (uint64_t{reader.Size} + BytesPerCluster - 1) / BytesPerCluster;
    uint32_t cluster = reader.StartCluster;
    for (uint64_t k = 0; k < clusters; ++k) {
        if (k > 0) {
            cluster = NextDataCluster(reader, cluster, fatChoice);
        }
        if (!IsValidCluster(cluster)) {
            return false;
        }
        if (!visit(k, cluster)) {
            return true;
        }
    }
    return true;
}

bool TFATdrive::ReadsFilledSectors(const TFATFileReader& reader, uint8_t fatChoice) {
    if (Device == nullptr || Device->Filled.Empty() || BytesPerCluster == 0) {
        return false;
    }
    bool filled = false;
    WalkReadClusters(reader, fatChoice, [&](uint64_t, uint32_t cluster) {
        filled = SectorsFilled(ClusterToSector(cluster), SectorsPerCluster());
        return !filled;
    });
    return filled;
}

TClusterMap TFATdrive::ClusterMapOf(const TFATFile& file, uint8_t fatChoice) {
    // A picture shows this many cells at most; a longer run is cut.
    constexpr uint64_t MaxCells = 4096;
    TClusterMap map;
    if (StatusOf(file) == TItemStatus::isLive || file.IsDirectory() || BytesPerCluster == 0 ||
        file.Size == 0 || !IsValidCluster(file.FirstCluster)) {
        return map;
    }
    TFATFileReader reader;
    InitReader(reader, file.FirstCluster, file.Size);
    PrepareRead(reader, file, fatChoice);
    const auto claims = ClaimsAgainst(reader, file, true);
    const auto claimed = [&](uint32_t cluster) { return claims(cluster) != TClaim::None; };
    map.First = reader.StartCluster;
    const uint64_t clusters = (uint64_t{reader.Size} + BytesPerCluster - 1) / BytesPerCluster;
    uint32_t cluster = reader.StartCluster;
    for (uint64_t k = 0; k < clusters; ++k) {
        if (k > 0) {
            const uint32_t next = NextDataCluster(reader, cluster, fatChoice);
            if (!IsValidCluster(next) || next <= cluster) {
                break; // past the volume, or a chain that turns back: no picture of it
            }
            // The clusters passed over on the way.
            for (uint64_t between = uint64_t{cluster} + 1; between < next; ++between) {
                if (between - map.First >= MaxCells) {
                    map.Cut = true;
                    return map;
                }
                map.Cells.push_back(claimed(static_cast<uint32_t>(between)) ? TClusterUse::Taken
                                                                            : TClusterUse::Free);
            }
            cluster = next;
        }
        if (uint64_t{cluster} - map.First >= MaxCells) {
            map.Cut = true;
            return map;
        }
        map.Cells.push_back(claimed(cluster) ? TClusterUse::Contested : TClusterUse::Read);
    }
    return map;
}

} // namespace tw::fat

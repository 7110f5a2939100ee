#pragma once

#include "fat/file_system.h"
#include "fat/free_clusters.h"

#include <memory>
#include <vector>

namespace tw::fat {

/// The rules of exFAT: a cluster is free when the allocation bitmap says so (files without
/// a FAT chain keep nothing in the FAT), folders list entry sets with their whole names and
/// keep their lengths, and the lost-data search knows their clusters by the sets' checksums.
/// bitmap: the clusters the volume's allocation bitmap leaves free; upperCase: its up-case
/// table (see TFileSystem::UpperCase), empty when it could not be read.
[[nodiscard]] std::unique_ptr<TFileSystem> MakeExFatFileSystem(TFreeClusters bitmap,
                                                               std::vector<char16_t> upperCase);

} // namespace tw::fat

#pragma once

#include "fat/file_system.h"
#include "fat/free_clusters.h"

#include <memory>

namespace tw::fat {

/// The rules of exFAT: a cluster is free when the allocation bitmap says so (files without
/// a FAT chain keep nothing in the FAT), folders list entry sets with their whole names and
/// keep their lengths, and the lost-data search knows their clusters by the sets' checksums.
/// bitmap: the clusters the volume's allocation bitmap leaves free.
[[nodiscard]] std::unique_ptr<TFileSystem> MakeExFatFileSystem(TFreeClusters bitmap);

} // namespace tw::fat

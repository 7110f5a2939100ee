#pragma once

#include <string>
#include <vector>

namespace tw::fat {
class TFATdrive;
}

namespace tw::mount {

/// The CSV report that `recover --report csv` writes for the saves of categories ("Deleted",
/// "Lost", "Root") of drive into folder: each category saved as recover saves it into a
/// destination that keeps no bytes, so that every file is read once for its runs, SHA-256
/// and grade. Its rows name the files under folder, where the mount shows them. Reads that
/// fail ask the session's prompter, as a save's do.
[[nodiscard]] std::string CsvReport(fat::TFATdrive& drive, const std::string& folder,
                                    const std::vector<std::string>& categories);

} // namespace tw::mount

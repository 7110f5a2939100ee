#pragma once

// Everything a user can do with a disk image, done in a child process under a time limit, a
// memory limit and a file-size limit: detect, search lost drives, list Root and Deleted, read
// every file, search by name, search lost data and save all three categories of every drive.
// What the program showed and saved comes back as text, so that a test can compare it with an
// outcome kept beside the image.

#include "platform/device_table.h"
#include "platform/system_family.h"

#include <chrono>
#include <filesystem>
#include <string>

namespace tw::test {

/// Generous: the largest image is about 100 MB and is read a few times over, under ASan.
constexpr auto ExploreTimeLimit = std::chrono::seconds(240);
/// Peak resident memory of the child, sanitizer overhead included.
constexpr long ExploreMemoryLimitKiB = 768 * 1024;

struct TExploration {
    bool Finished = false; ///< false when the child was killed at a limit
    int Status = -1;       ///< exit status, 128 + signal when a signal ended it
    long PeakKiB = 0;
    double Seconds = 0;
    /// What the program showed, asked and logged, then the saved tree (the save folder
    /// written as SAVE).
    std::string Outcome;
};

/// Explores image, which lies alone in the folder work; saves go to work/save. Adds a test
/// failure when the child overran a limit, when the image changed, or when anything was
/// written into work besides the save folder and the outcome.
TExploration ExploreLimited(const std::filesystem::path& image, platform::TAttachAs as,
                            platform::TSystemFamily family);

std::string ReadText(const std::filesystem::path& path);

} // namespace tw::test

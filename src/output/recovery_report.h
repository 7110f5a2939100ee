#pragma once

#include "output/saving.h"

#include <string>
#include <vector>

namespace tw::devices {
class TDevice;
}

namespace tw::output {

class TTargetFolder;

/// What a DFXML report says of the disk the files came from.
struct TReportSource {
    std::string ImageFilename;
    uint32_t SectorSize = 512;
    uint64_t ImageSize = 0;
};

/// The disk a device reads: its image file or block device (its name when it has none),
/// sector size and size; empty for no device.
TReportSource ReportSourceOf(const devices::TDevice* device);

/// The saved files as CSV, one row each: path as saved, original path, bytes saved, size
/// the entry claims, status, condition, grade, first cluster, the runs of clusters read
/// ("2-9 14-20"), SHA-256, the time the entry holds, and the byte ranges that hold zeros for
/// sectors that could not be read ("512-1023"). False, with error, when the file
/// cannot be written.
bool WriteCsvReport(TTargetFolder& target, const std::string& path,
                    const std::vector<TSavedFile>& files, std::string& error);

/// The saved files as Digital Forensics XML: one fileobject each, with filename, filesize,
/// alloc or unalloc, mtime, byte_runs (file and image offsets; fill='0' for stretches that
/// could not be read) and a sha256 hashdigest.
bool WriteDfxmlReport(TTargetFolder& target, const std::string& path,
                      const std::vector<TSavedFile>& files, const TReportSource& source,
                      std::string& error);

/// "2026-12-12T20:31:04" from a FAT time and date; empty for a date of 0.
std::string FatTimeIso(uint16_t time, uint16_t date);

} // namespace tw::output

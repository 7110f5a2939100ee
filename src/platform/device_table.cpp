#include "platform/device_table.h"

#include "platform/machine_devices.h"

#include <algorithm>
#include <array>

namespace tw::platform {

namespace {

struct TFloppyFormat {
    uint64_t SizeBytes;
    uint32_t Cylinders, Heads, SectorsPerTrack, MediaType;
};

constexpr std::array<TFloppyFormat, 8> FloppyFormats{{
    {163840, 40, 1, 8, MediaType::F5_160_512},
    {184320, 40, 1, 9, MediaType::F5_180_512},
    {327680, 40, 2, 8, MediaType::F5_320_512},
    {368640, 40, 2, 9, MediaType::F5_360_512},
    {737280, 80, 2, 9, MediaType::F3_720_512},
    {1228800, 80, 2, 15, MediaType::F5_1Pt2_512},
    {1474560, 80, 2, 18, MediaType::F3_1Pt44_512},
    {2949120, 80, 2, 36, MediaType::F3_2Pt88_512},
}};

const TFloppyFormat* FindFloppyFormat(uint64_t sizeBytes) {
    for (const auto& format : FloppyFormats) {
        if (format.SizeBytes == sizeBytes) {
            return &format;
        }
    }
    return nullptr;
}

} // namespace

std::shared_ptr<TByteSource> TDeviceEntry::Open(uint32_t& error) const {
    if (SharedSource) {
        error = ErrorCode::Success;
        return SharedSource;
    }
    return TFileSource::Open(SourcePath, error);
}

TEntryGeometry ImageGeometry(uint64_t sizeBytes, bool floppy) {
    TEntryGeometry geometry;
    geometry.BytesPerSector = 512;
    const uint64_t sectors = sizeBytes / 512;
    if (const TFloppyFormat* format = floppy ? FindFloppyFormat(sizeBytes) : nullptr) {
        geometry.Cylinders = format->Cylinders;
        geometry.Heads = format->Heads;
        geometry.SectorsPerTrack = format->SectorsPerTrack;
        geometry.MediaType = format->MediaType;
        return geometry;
    }
    // The product must be exactly the sector count, so that no sector of the image lies
    // beyond the last whole cylinder.
    if (sectors != 0 && sectors % (255 * 63) == 0) {
        geometry.Heads = 255;
        geometry.SectorsPerTrack = 63;
        geometry.Cylinders = sectors / (255 * 63);
    } else {
        geometry.Heads = 1;
        geometry.SectorsPerTrack = 1;
        geometry.Cylinders = sectors;
    }
    geometry.MediaType = floppy ? MediaType::RemovableMedia : MediaType::FixedMedia;
    return geometry;
}

std::optional<uint8_t> TDeviceTable::NextHardDiskNumber() const {
    for (unsigned n = 128; n <= 255; ++n) {
        if (!FindBios(static_cast<uint8_t>(n))) {
            return static_cast<uint8_t>(n);
        }
    }
    return std::nullopt;
}

std::optional<uint8_t> TDeviceTable::NextFloppyNumber() const {
    for (unsigned n = 0; n <= 1; ++n) {
        if (!FindBios(static_cast<uint8_t>(n))) {
            return static_cast<uint8_t>(n);
        }
    }
    return std::nullopt;
}

std::optional<uint8_t> TDeviceTable::NextLetter() const {
    for (unsigned letter = 3; letter <= 26; ++letter) {
        if (!FindLetter(static_cast<uint8_t>(letter))) {
            return static_cast<uint8_t>(letter);
        }
    }
    return std::nullopt;
}

bool TDeviceTable::Attach(TDeviceEntry entry, const std::shared_ptr<TByteSource>& source,
                          TAttachAs as, std::string& error) {
    entry.SizeBytes = source->SizeBytes();
    std::vector<std::byte> sector0(512);
    const bool readable = source->ReadAt(0, sector0) == ErrorCode::Success;
    // A first sector that holds a file system makes a volume; anything else a disk.
    std::string fileSystem = readable ? FileSystemOf(sector0) : std::string();
    if (as == TAttachAs::aaVolume && readable && fileSystem.empty()) {
        // A volume named as one whose first sector was wiped is told by its boot sector's
        // backup: FAT32 keeps it at sector 6, exFAT its boot region at sector 12.
        for (const uint64_t backup : {6, 12}) {
            if (source->ReadAt(backup * 512, sector0) == ErrorCode::Success) {
                fileSystem = FileSystemOf(sector0);
            }
            if (!fileSystem.empty()) {
                break;
            }
        }
    }
    if (as == TAttachAs::aaAuto) {
        if (!fileSystem.empty()) {
            as = FindFloppyFormat(entry.SizeBytes) ? TAttachAs::aaFloppy : TAttachAs::aaVolume;
        } else {
            as = TAttachAs::aaDisk;
        }
    }
    const std::string name = entry.SourcePath.empty() ? "memory source" : entry.SourcePath;
    switch (as) {
    case TAttachAs::aaFloppy: {
        auto number = NextFloppyNumber();
        if (!number) {
            error = name + ": both floppy numbers are taken";
            return false;
        }
        entry.Kind = TEntryKind::ekFloppy;
        entry.BiosNumber = *number;
        entry.LetterNumber = static_cast<uint8_t>(*number + 1);
        entry.Removable = true;
        entry.Geometry = ImageGeometry(entry.SizeBytes, true);
        break;
    }
    case TAttachAs::aaVolume:
    case TAttachAs::aaCdRom: {
        auto letter = NextLetter();
        if (!letter) {
            error = name + ": no drive letter is left";
            return false;
        }
        entry.Kind = as == TAttachAs::aaVolume ? TEntryKind::ekVolume : TEntryKind::ekCdRom;
        entry.LetterNumber = *letter;
        if (as == TAttachAs::aaCdRom) {
            entry.Removable = true;
            entry.Geometry.BytesPerSector = 2048;
            entry.FileSystemName = "CDFS";
        } else {
            entry.Geometry = ImageGeometry(entry.SizeBytes, false);
            entry.FileSystemName = fileSystem;
        }
        break;
    }
    case TAttachAs::aaDisk:
    case TAttachAs::aaAuto: {
        auto number = NextHardDiskNumber();
        if (!number) {
            error = name + ": no hard disk number is left";
            return false;
        }
        entry.Kind = TEntryKind::ekDisk;
        entry.BiosNumber = *number;
        if (entry.Geometry.Heads == 0) {
            entry.Geometry = ImageGeometry(entry.SizeBytes, false);
        }
        break;
    }
    }
    m_Entries.push_back(std::move(entry));
    return true;
}

bool TDeviceTable::AttachPath(const std::string& path, TAttachAs as, std::string& error) {
    if (const std::string problem = SourceProblem(path); !problem.empty()) {
        error = path + " " + problem;
        return false;
    }
    uint32_t code = 0;
    auto source = TFileSource::Open(path, code);
    if (!source) {
        error = path + ": cannot be opened for reading (error " + std::to_string(code) + ")";
        return false;
    }
    TDeviceEntry entry;
    entry.SourcePath = path;
    return Attach(std::move(entry), std::move(source), as, error);
}

bool TDeviceTable::AttachMemory(std::shared_ptr<TByteSource> source, TAttachAs as,
                                std::string& error, const std::string& label) {
    TDeviceEntry entry;
    entry.SharedSource = source;
    (void)label;
    return Attach(std::move(entry), source, as, error);
}

void TDeviceTable::AddSystemDevices() {
    AddMachineDevices(*this);
}

void TDeviceTable::AddEntry(TDeviceEntry entry) {
    m_Entries.push_back(std::move(entry));
}

void TDeviceTable::NoteUnreadable(const std::string& path) {
    m_Unreadable.push_back(path);
}

} // namespace tw::platform

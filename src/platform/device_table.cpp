/*
 * Builds the session's device table, in which each image becomes a disk, floppy, volume or CD-ROM
 * entry with a BIOS number or a drive letter and a geometry. AttachPath screens a path with
 * SourceProblem and opens it, while AttachMemory hands over a shared source. Both meet in Attach,
 * which reads the first 512 bytes, asks the table's probe for a file system, settles the kind,
 * takes the lowest free number or letter and computes the geometry. Unless a sector size was set,
 * ImageSectorBytes infers it from a boot sector, GPT header or MBR. Numbers and letters come from
 * scanning the entries already present, so attach order decides them.
 */
#include "platform/device_table.h"

#include "platform/little_endian.h"
#include "platform/machine_devices.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <vector>

namespace tw::platform {

namespace {

// One standard floppy layout; SizeBytes equals Cylinders × Heads × SectorsPerTrack × 512, for
// example 80 × 2 × 18 × 512 = 1474560.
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

// Only an exact byte count matches, so an image one byte longer than a format matches none.
const TFloppyFormat* FindFloppyFormat(uint64_t sizeBytes) {
    for (const auto& format : FloppyFormats) {
        if (format.SizeBytes == sizeBytes) {
            return &format;
        }
    }
    return nullptr;
}

} // namespace

// A memory source returns the same shared object on every call, while a path opens a new
// TFileSource with a fresh descriptor each time.
std::shared_ptr<TByteSource> TDeviceEntry::Open(uint32_t& error) const {
    if (SharedSource) {
        error = ErrorCode::Success;
        return SharedSource;
    }
    return TFileSource::Open(SourcePath, error);
}

TEntryGeometry ImageGeometry(uint64_t sizeBytes, bool floppy, uint32_t sectorBytes) {
    TEntryGeometry geometry;
    // Floppies always use 512-byte sectors, and a sectorBytes of 0 also means 512.
    geometry.BytesPerSector = floppy || sectorBytes == 0 ? 512 : sectorBytes;
    // Bytes past the last whole sector are dropped by the division.
    const uint64_t sectors = sizeBytes / geometry.BytesPerSector;
    // A floppy whose size matches no format falls through to the generic geometry below, marked
    // RemovableMedia.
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
        // Example: 32130 sectors, which is 2 × 255 × 63, give 2 cylinders of 255 heads and 63
        // sectors per track.
        geometry.Heads = 255;
        geometry.SectorsPerTrack = 63;
        geometry.Cylinders = sectors / (255 * 63);
    } else {
        // Any other count, zero included, gets one head and one sector per track, so 1000 sectors
        // give 1000 cylinders.
        geometry.Heads = 1;
        geometry.SectorsPerTrack = 1;
        geometry.Cylinders = sectors;
    }
    geometry.MediaType = floppy ? MediaType::RemovableMedia : MediaType::FixedMedia;
    return geometry;
}

std::optional<uint8_t> TDeviceTable::NextHardDiskNumber() const {
    // The counter is unsigned rather than uint8_t so the loop can end after 255 instead of
    // wrapping.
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
    // Letters start at 3 (C:) because 1 and 2 are the letters the floppies take as A: and B:.
    for (unsigned letter = 3; letter <= 26; ++letter) {
        if (!FindLetter(static_cast<uint8_t>(letter))) {
            return static_cast<uint8_t>(letter);
        }
    }
    return std::nullopt;
}

namespace {

bool IsSectorSize(uint32_t bytes) {
    return bytes == 512 || bytes == 1024 || bytes == 2048 || bytes == 4096;
}

/// The first sector of a volume: a jump and the boot signature.
bool LooksLikeBootSector(std::span<const std::byte> sector) {
    return sector.size() >= 512 && std::to_integer<uint8_t>(sector[510]) == 0x55 &&
           std::to_integer<uint8_t>(sector[511]) == 0xAA &&
           (sector[0] == std::byte{0xEB} || sector[0] == std::byte{0xE9});
}

} // namespace

uint32_t ImageSectorBytes(TByteSource& source, std::span<const std::byte> first, bool volume,
                          const std::string& fileSystem) {
    // A first sector shorter than 512 bytes cannot hold any of the fields read below.
    if (first.size() < 512) {
        return 512;
    }
    if (volume) {
        // The boot sector gives it: exFAT as a power of two, FAT in bytes.
        const bool exFat = fileSystem == "exFAT";
        // Example: an exFAT shift of 12 gives 4096. A shift outside 9 to 12 gives 0, which
        // IsSectorSize turns into 512.
        const uint8_t shift = std::to_integer<uint8_t>(first[108]);
        const uint32_t bytes =
            exFat ? (shift >= 9 && shift <= 12 ? uint32_t{1} << shift : 0) : LoadLE16(first, 11);
        return IsSectorSize(bytes) ? bytes : 512;
    }
    // A GUID partition table's header lies in the disk's second sector, whatever its size.
    std::vector<std::byte> probe(512);
    static constexpr std::string_view GptName = "EFI PART";
    const auto holdsGptHeader = [&](uint64_t offset) {
        return source.ReadAt(offset, probe) == ErrorCode::Success &&
               std::equal(GptName.begin(), GptName.end(), probe.begin(),
                          [](char c, std::byte b) { return static_cast<std::byte>(c) == b; });
    };
    const uint64_t size = source.SizeBytes();
    // Sizes are tried from smallest to largest, and the first whose second sector (at an offset
    // equal to the size) starts with "EFI PART" wins. For example, a header at byte 4096 and none
    // at 512, 1024 or 2048 gives 4096.
    for (const uint32_t bytes : {512u, 1024u, 2048u, 4096u}) {
        // The primary header, or the backup in the last sector when the disk's start is gone.
        if (holdsGptHeader(bytes) ||
            (size >= 2 * uint64_t{bytes} && size % bytes == 0 && holdsGptHeader(size - bytes))) {
            return bytes;
        }
    }
    // An MBR counts in the disk's sectors: its first partition starts with a boot sector at
    // the start it names in one of the sizes.
    const uint32_t start = LoadLE32(first, 446 + 8);
    if (start != 0 && std::to_integer<uint8_t>(first[510]) == 0x55 &&
        std::to_integer<uint8_t>(first[511]) == 0xAA) {
        // Example: with a start of 256 and no boot sector at byte 131072 (256 × 512), one at byte
        // 1048576 (256 × 4096) gives 4096.
        for (const uint32_t bytes : {512u, 4096u, 2048u, 1024u}) {
            if (source.ReadAt(uint64_t{start} * bytes, probe) == ErrorCode::Success &&
                LooksLikeBootSector(probe)) {
                return bytes;
            }
        }
    }
    // Without GPT or MBR evidence, or when those reads fail, the size is 512.
    return 512;
}

bool TDeviceTable::Attach(TDeviceEntry entry, const std::shared_ptr<TByteSource>& source,
                          TAttachAs as, std::string& error) {
    entry.SizeBytes = source->SizeBytes();
    std::vector<std::byte> sector0(512);
    // The source counts as readable only when all 512 bytes came back; anything shorter skips the
    // probe and gets 512-byte sectors.
    const bool readable = source->ReadAt(0, sector0) == ErrorCode::Success;
    // A first sector that holds a file system makes a volume; anything else a disk.
    std::string fileSystem = readable ? FileSystemOf(sector0) : std::string();
    if (as == TAttachAs::aaVolume && readable && fileSystem.empty()) {
        // A volume named as one whose first sector was wiped is told by its boot sector's
        // backup: FAT32 keeps it at sector 6, exFAT its boot region at sector 12.
        for (const uint64_t backup : {6, 12}) {
            // A successful read overwrites sector0, so ImageSectorBytes below reads the last
            // sector read here rather than sector 0.
            if (source->ReadAt(backup * 512, sector0) == ErrorCode::Success) {
                fileSystem = FileSystemOf(sector0);
            }
            if (!fileSystem.empty()) {
                break;
            }
        }
    }
    // A recognised file system on a floppy-sized image makes a floppy, and on any other size a
    // volume; no file system makes a disk. This choice comes before the sector size, which
    // ImageSectorBytes reads differently for volumes.
    if (as == TAttachAs::aaAuto) {
        if (!fileSystem.empty()) {
            as = FindFloppyFormat(entry.SizeBytes) ? TAttachAs::aaFloppy : TAttachAs::aaVolume;
        } else {
            as = TAttachAs::aaDisk;
        }
    }
    const std::string name = entry.SourcePath.empty() ? "memory source" : entry.SourcePath;
    // A size set by SetImageSectorBytes wins; otherwise the size comes from the content, or is 512
    // when the first sector could not be read.
    const uint32_t sectorBytes =
        m_ImageSectorBytes != 0 ? m_ImageSectorBytes
        : readable ? ImageSectorBytes(*source, sector0, as == TAttachAs::aaVolume, fileSystem)
                   : 512;
    switch (as) {
    case TAttachAs::aaFloppy: {
        auto number = NextFloppyNumber();
        if (!number) {
            error = name + ": both floppy numbers are taken";
            return false;
        }
        entry.Kind = TEntryKind::ekFloppy;
        entry.BiosNumber = *number;
        // Floppy 0 answers as A: (1) and floppy 1 as B: (2).
        entry.LetterNumber = static_cast<uint8_t>(*number + 1);
        entry.Removable = true;
        // sectorBytes is not passed, because ImageGeometry gives floppies 512-byte sectors
        // whatever the content says.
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
            // A CD-ROM gets 2048-byte sectors and the name CDFS whatever it holds, and keeps zero
            // cylinders, heads and sectors per track.
            entry.Geometry.BytesPerSector = 2048;
            entry.FileSystemName = "CDFS";
        } else {
            entry.Geometry = ImageGeometry(entry.SizeBytes, false, sectorBytes);
            entry.FileSystemName = fileSystem;
        }
        break;
    }
    case TAttachAs::aaDisk:
    // as is never aaAuto here after the choice above; the label keeps every enumerator covered.
    case TAttachAs::aaAuto: {
        auto number = NextHardDiskNumber();
        if (!number) {
            error = name + ": no hard disk number is left";
            return false;
        }
        entry.Kind = TEntryKind::ekDisk;
        entry.BiosNumber = *number;
        // A geometry already set on the entry is kept; entries from AttachPath and AttachMemory
        // start with Heads 0, so for them it is always computed.
        if (entry.Geometry.Heads == 0) {
            entry.Geometry = ImageGeometry(entry.SizeBytes, false, sectorBytes);
        }
        break;
    }
    }
    // Once pushed, the entry's number or letter counts as taken in the Next scans.
    m_Entries.push_back(std::move(entry));
    return true;
}

bool TDeviceTable::AttachPath(const std::string& path, TAttachAs as, std::string& error) {
    if (const std::string problem = SourceProblem(path); !problem.empty()) {
        // The problem follows the path, as in "/a.img is empty".
        error = path + " " + problem;
        return false;
    }
    uint32_t code = 0;
    auto source = TFileSource::Open(path, code);
    if (!source) {
        // The message carries the numeric ErrorCode that Open reported.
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
    // Every later Open of the entry returns this same source.
    entry.SharedSource = source;
    (void)label;
    return Attach(std::move(entry), source, as, error);
}

void TDeviceTable::AddSystemDevices() {
    AddMachineDevices(*this);
}

void TDeviceTable::AddEntry(TDeviceEntry entry) {
    // Nothing is allocated here: the entry keeps whatever BiosNumber and LetterNumber the caller
    // set, and the Next scans then treat them as taken.
    m_Entries.push_back(std::move(entry));
}

void TDeviceTable::NoteUnreadable(const std::string& path) {
    m_Unreadable.push_back(path);
}

} // namespace tw::platform

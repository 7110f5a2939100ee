#pragma once

#include "platform/byte_source.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace tw::platform {

/// What a source stands for: a BIOS disk number (hard disk or floppy) or a drive letter
/// (volume or CD-ROM).
enum class TEntryKind : uint8_t { ekDisk, ekFloppy, ekVolume, ekCdRom };

/// How the user asked to attach an image; ekAuto decides from the content.
enum class TAttachAs : uint8_t { aaAuto, aaDisk, aaFloppy, aaVolume, aaCdRom };

/// Media type codes as the disk-geometry query reports them.
namespace MediaType {
constexpr uint32_t Unknown = 0;
constexpr uint32_t F5_1Pt2_512 = 1;
constexpr uint32_t F3_1Pt44_512 = 2;
constexpr uint32_t F3_2Pt88_512 = 3;
constexpr uint32_t F3_720_512 = 5;
constexpr uint32_t F5_360_512 = 6;
constexpr uint32_t F5_320_512 = 7;
constexpr uint32_t F5_180_512 = 9;
constexpr uint32_t F5_160_512 = 10;
constexpr uint32_t RemovableMedia = 11;
constexpr uint32_t FixedMedia = 12;
} // namespace MediaType

/// Geometry of one source as the disk-geometry query reports it. Cylinders × Heads ×
/// SectorsPerTrack never exceeds the source, and for images it equals it exactly.
struct TEntryGeometry {
    uint64_t Cylinders = 0;
    uint32_t Heads = 0;
    uint32_t SectorsPerTrack = 0;
    uint32_t BytesPerSector = 512;
    uint32_t MediaType = MediaType::Unknown;
};

/// One row of the device table: the stand-in for one `\\.\PhysicalDriveN`, `\\.\A:` or
/// `\\.\X:` device file.
/// Bytes Pos .. Pos + Size - 1 of a source.
struct TByteRange {
    uint64_t Pos = 0;
    uint64_t Size = 0;
};

struct TDeviceEntry {
    TEntryKind Kind = TEntryKind::ekDisk;
    /// Image or block device path; empty for in-memory sources.
    std::string SourcePath;
    /// Set for sources made in-process (memory images, test doubles); every open shares it.
    std::shared_ptr<TByteSource> SharedSource;
    /// ekDisk and ekFloppy: the BIOS disk number (0, 1 floppies; 128 and up hard disks).
    uint8_t BiosNumber = 0;
    /// ekVolume and ekCdRom (and floppies, which also answer as A: and B:): A = 1 .. Z = 26.
    uint8_t LetterNumber = 0;
    /// File system name a volume reports: "FAT", "FAT32", or the mount type.
    std::string FileSystemName;
    bool Removable = false;
    uint64_t SizeBytes = 0;
    TEntryGeometry Geometry;
    /// The map of a rescue copy that made the image (--map), and the areas it says could not
    /// be read: they count as sectors that could not be read, so that a file holding any of
    /// them is saved as partial and its report says where.
    std::string MapPath;
    std::vector<TByteRange> Unread;

    /// Opens the source read-only (a fresh descriptor for paths, the shared buffer for
    /// memory). Returns null and sets error on failure.
    [[nodiscard]] std::shared_ptr<TByteSource> Open(uint32_t& error) const;
    [[nodiscard]] uint64_t SectorCount() const { return SizeBytes / Geometry.BytesPerSector; }
};

/// What file system a source's first sector holds: "FAT32", "FAT" (FAT12 or FAT16), or
/// empty for none the program reads. The file-system layer knows; a session hands its test
/// to the table.
using TFileSystemProbe = std::function<std::string(std::span<const std::byte> firstSector)>;

/// The machine as one session sees it: images the user named, then the machine's own disks.
class TDeviceTable {
public:
    /// probe tells the file system of a first sector; without one every image attached by its
    /// content is a disk, and no volume names a file system.
    explicit TDeviceTable(TFileSystemProbe probe = {}) : m_Probe(std::move(probe)) {}

    /// Attaches an image file (or block device) by path. False with a lower-case message
    /// when it cannot be read or no number or letter is left.
    bool AttachPath(const std::string& path, TAttachAs as, std::string& error);
    /// Attaches an in-memory source (tests, fuzzing).
    bool AttachMemory(std::shared_ptr<TByteSource> source, TAttachAs as, std::string& error,
                      const std::string& label = "memory");
    /// Adds /dev/fd0 and /dev/fd1, the whole disks of /sys/block and the mounted FAT volumes
    /// that this process can read (AddMachineDevices).
    void AddSystemDevices();
    /// Adds an entry as it is (the machine's devices).
    void AddEntry(TDeviceEntry entry);
    /// Notes a device of the machine this process may not read.
    void NoteUnreadable(const std::string& path);
    /// The next free BIOS hard disk number, floppy number and drive letter, if any.
    [[nodiscard]] std::optional<uint8_t> NextHardDiskNumber() const;
    [[nodiscard]] std::optional<uint8_t> NextFloppyNumber() const;
    [[nodiscard]] std::optional<uint8_t> NextLetter() const;
    void Clear();
    /// The sector size of the images attached from now on (0: told from their content).
    void SetImageSectorBytes(uint32_t bytes) { m_ImageSectorBytes = bytes; }

    [[nodiscard]] const TDeviceEntry* FindBios(uint8_t number) const;
    [[nodiscard]] const TDeviceEntry* FindLetter(uint8_t letterNumber) const;
    [[nodiscard]] const std::vector<TDeviceEntry>& Entries() const { return m_Entries; }
    [[nodiscard]] std::vector<TDeviceEntry>& Entries() { return m_Entries; }
    /// Devices present on the machine that this process was not allowed to read.
    [[nodiscard]] const std::vector<std::string>& Unreadable() const { return m_Unreadable; }
    /// The probe's answer for a first sector; empty without a probe.
    [[nodiscard]] std::string FileSystemOf(std::span<const std::byte> firstSector) const {
        return m_Probe ? m_Probe(firstSector) : std::string();
    }

private:
    bool Attach(TDeviceEntry entry, const std::shared_ptr<TByteSource>& source, TAttachAs as,
                std::string& error);

    TFileSystemProbe m_Probe;
    std::vector<TDeviceEntry> m_Entries;
    std::vector<std::string> m_Unreadable;
    uint32_t m_ImageSectorBytes = 0;
};

/// Geometry for an image of this many bytes: the standard CHS of a floppy format, else one
/// whose product is exactly the sector count.
TEntryGeometry ImageGeometry(uint64_t sizeBytes, bool floppy, uint32_t sectorBytes = 512);

/// The sector size an image shows (512 when nothing tells): a volume's boot sector gives
/// it; a disk's GPT header lies in its second sector; an MBR's first partition starts with a
/// boot sector where it says in the disk's sectors. first: the image's first 512 bytes;
/// fileSystem: what the table's probe named in them.
[[nodiscard]] uint32_t ImageSectorBytes(TByteSource& source, std::span<const std::byte> first,
                                        bool volume, const std::string& fileSystem);

} // namespace tw::platform

#pragma once

#include "fat/fat_drive.h"
#include "models/hex_layout.h"

#include <cstdint>

namespace tw::fat {

/// A read-only byte stream over one file of a volume, for the viewers.
class TFATStream {
public:
    /// deletedFile: the file is a deleted one (see TFATdrive::SkipsTakenClusters).
    TFATStream(TFATdrive& drive, uint32_t firstCluster, uint64_t size, uint8_t fatChoice,
               bool deletedFile = false);
    /// A file of the volume, read as saving reads it (see TFATdrive::PrepareRead).
    TFATStream(TFATdrive& drive, const TFATFile& file, uint8_t fatChoice);

    /// Up to count bytes from the reader's position; 0 when the reader fails.
    uint32_t Read(std::byte* buffer, uint32_t count);
    /// origin 0: from the start, 1: from Position, 2: from the end. Returns the new Position;
    /// a position the file cannot reach leaves the reader where it was.
    int64_t Seek(int64_t offset, int origin);
    [[nodiscard]] uint64_t Size() const { return m_Size; }
    [[nodiscard]] int64_t Position() const { return m_Position; }

private:
    TFATdrive& m_Drive;
    int64_t m_Position = 0;
    uint64_t m_Size;
    uint8_t m_FATChoice;
    TFATFileReader m_Reader;
};

/// A TFATStream seen as a byte source. The stream is not owned and must outlive this.
class TFATStreamSource final : public models::THexByteSource {
public:
    explicit TFATStreamSource(TFATStream& stream) : m_Stream(stream) {}
    [[nodiscard]] uint64_t SizeBytes() const override;
    uint64_t ReadAt(uint64_t offset, std::span<std::byte> out) override;

private:
    TFATStream& m_Stream;
};

} // namespace tw::fat

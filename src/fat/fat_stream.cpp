/*
 * Reads one file's bytes through the drive: TFATStream holds a TFATStream reader state and its own
 * position, and passes each read and seek to the drive with the chosen FAT copy. TFATStreamSource
 * answers offset reads by seeking the stream, then reading in chunks.
 */
#include "fat/fat_stream.h"

#include "fat/fat_directory.h"

#include <algorithm>

namespace tw::fat {

// The reader gets the given size, while Size() reports what ReadableSize allows of it.
TFATStream::TFATStream(TFATdrive& drive, uint32_t firstCluster, uint64_t size, uint8_t fatChoice,
                       bool deletedFile)
    : m_Drive(drive), m_Size(drive.ReadableSize(size)), m_FATChoice(fatChoice) {
    m_Drive.InitReader(m_Reader, firstCluster, size);
    m_Reader.SkipTaken = drive.SkipsTakenClusters(deletedFile, fatChoice);
}

// PrepareRead sets the reader up as saving would, in place of SkipTaken.
TFATStream::TFATStream(TFATdrive& drive, const TFATFile& file, uint8_t fatChoice)
    : m_Drive(drive), m_Size(drive.ReadableSize(file.Size)), m_FATChoice(fatChoice) {
    m_Drive.InitReader(m_Reader, file.FirstCluster, file.Size);
    m_Drive.PrepareRead(m_Reader, file, fatChoice);
}

uint32_t TFATStream::Read(std::byte* buffer, uint32_t count) {
    uint32_t got = 0;
    // A failed read reports 0 bytes even if some were got.
    return m_Drive.ReadFile(m_Reader, count, got, m_FATChoice, buffer) ? got : 0;
}

int64_t TFATStream::Seek(int64_t offset, int origin) {
    if (origin == 0) {
        m_Position = offset;
    } else if (origin == 1) {
        m_Position += offset;
    } else {
        m_Position = static_cast<int64_t>(m_Size) + offset;
    }
    // A negative position is returned but never passed to the reader.
    if (m_Position >= 0) {
        (void)m_Drive.SeekFile(m_Reader, static_cast<uint64_t>(m_Position), m_FATChoice);
    }
    return m_Position;
}

uint64_t TFATStreamSource::SizeBytes() const {
    return m_Stream.Size();
}

uint64_t TFATStreamSource::ReadAt(uint64_t offset, std::span<std::byte> out) {
    if (offset >= SizeBytes() ||
        m_Stream.Seek(static_cast<int64_t>(offset), 0) != static_cast<int64_t>(offset)) {
        return 0;
    }
    const uint64_t wanted = std::min<uint64_t>(out.size(), SizeBytes() - offset);
    uint64_t got = 0;
    while (got < wanted) {
        // Chunks stay at most 1 MiB so each count fits uint32_t; 3 MiB wanted takes three reads.
        const uint32_t chunk = static_cast<uint32_t>(std::min<uint64_t>(wanted - got, 1u << 20));
        const uint32_t read = m_Stream.Read(out.data() + got, chunk);
        // A zero read ends early, returning the bytes got so far.
        if (read == 0) {
            break;
        }
        got += read;
    }
    return got;
}

} // namespace tw::fat

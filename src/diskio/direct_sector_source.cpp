/*
 * Reads a run of sectors from a byte source in transfers of at most 64 KiB. When a transfer fails
 * and both showErrors and AsksOnError are set, the prompter asks Abort, Retry or Ignore. Retry
 * repeats the same transfer, Ignore zero-fills it and records it in Filled, and any other answer
 * is noted in the shared abort record and ends the read.
 */
#include "diskio/direct_sector_source.h"

#include "diskio/physical_disk_io.h"
#include "diskio/read_aborts.h"
#include "platform/prompter.h"

#include <algorithm>
#include <span>

namespace tw::diskio {

namespace {
constexpr uint64_t TransferBytes = 65536;
} // namespace

TDirectSectorSource::TDirectSectorSource(std::shared_ptr<platform::TByteSource> bytes,
                                         uint32_t sectorBytes, platform::TPrompter& prompter,
                                         TReadAborts& aborts)
    : m_Bytes(std::move(bytes)), m_SectorBytes(sectorBytes == 0 ? 512 : sectorBytes),
      m_Prompter(prompter), m_Aborts(aborts) {}

bool TDirectSectorSource::ReadSectors(uint64_t first, uint32_t count, bool showErrors,
                                      std::byte* out) {
    // Testing count > Count - first keeps first + count from overflowing; first < Count keeps the
    // subtraction from going below zero.
    if (count == 0 || first >= Count || count > Count - first) {
        return false;
    }
    // Sectors per transfer: 128 for 512-byte sectors, 16 for 4096, and at least one for larger
    // sectors. Example: 300 sectors of 512 go as 128, 128 and 44.
    const uint64_t chunkSectors = std::max<uint64_t>(1, TransferBytes / m_SectorBytes);
    uint64_t sector = first;
    uint64_t left = count;
    while (left > 0) {
        const uint64_t n = std::min(left, chunkSectors);
        const std::span<std::byte> chunk(out, n * m_SectorBytes);
        for (;;) {
            const uint32_t error = m_Bytes->ReadAt(sector * m_SectorBytes, chunk);
            if (error == platform::ErrorCode::Success) {
                break;
            }
            if (!showErrors || !AsksOnError) {
                return false;
            }
            // The box names the whole request's first sector and count, not the chunk that failed.
            const platform::TPromptAnswer answer = m_Prompter.Ask(platform::TPrompt{
                NtReadErrorCaption, NtReadErrorText(error, DriveNumber, first, count),
                platform::TPromptIcon::piWarning, platform::TPromptButtons::pbAbortRetryIgnore});
            if (answer == platform::TPromptAnswer::paIgnore) {
                // Whatever a failed transfer left there is no data: it reads as zeros, and
                // the caller learns which sectors those are.
                std::fill(chunk.begin(), chunk.end(), std::byte{0});
                if (Filled != nullptr) {
                    Filled->Add(sector, n);
                }
                break;
            }
            // The box has no close button; a front end that closes it anyway means Abort.
            if (answer != platform::TPromptAnswer::paRetry) {
                m_Aborts.Note();
                return false;
            }
        }
        // out advances past the bytes just delivered, whether they were read or zero-filled.
        out += chunk.size();
        sector += n;
        left -= n;
    }
    return true;
}

} // namespace tw::diskio

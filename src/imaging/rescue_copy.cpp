/*
 * Runs a rescue copy as a chain of passes over a map, each pass reading only the blocks whose
 * status it retries. TRescueRun holds one copy's source, target, map and dialog. Run checks the
 * map against the source and runs copying, trimming, scraping and the retry passes, stopping at
 * the first pass that returns false, then saves the map. RunPass walks its blocks in bounded
 * reads, writes what was read, marks the map, and calls Step for progress, cancel and timed saves.
 * m_Outcome keeps the first failure or cancel seen.
 */
#include "imaging/rescue_copy.h"

#include "diskio/shared_helpers.h"
#include "models/operation.h"
#include "models/status_dialog.h"
#include "platform/clock.h"
#include "platform/sector_source.h"

#include <algorithm>
#include <vector>

namespace tw::imaging {

namespace {

/// Milliseconds between two refreshes of the progress texts.
constexpr uint32_t UpdateMs = 250;

/// bytes rounded down to whole sectors, at least one sector.
uint64_t WholeSectors(uint64_t bytes, uint32_t sectorBytes) {
    // Example: 100000 bytes with 4096-byte sectors gives 24 sectors, 98304 bytes; 100 bytes gives
    // 0, raised to 4096, so no read length is ever zero.
    return std::max<uint64_t>(sectorBytes, bytes / sectorBytes * sectorBytes);
}

/// One pass: which blocks it reads, in reads of what size, and what a failed read makes of
/// its bytes.
struct TPass {
    std::string Title;
    /// The map's status line while the pass runs.
    char Phase;
    uint32_t Number;
    std::vector<TMapBlock> Blocks;
    // Reads stay inside stretches of this size counted from byte 0, so each read ends on a
    // multiple of it or at its block's end.
    uint64_t ReadBytes;
    TBlockStatus OnFailure;
    // Only the copying pass sets this; the bytes it jumps over stay non-tried for trimming.
    bool SkipsAfterFailure = false;
};

class TRescueRun {
public:
    // A source reporting 0 sector bytes is taken as 512, so no division below is by zero.
    // m_MaxSkipBytes is a hundredth of the map in whole sectors, never below m_SkipBytes: a
    // 1,000,000,000-byte map with 512-byte sectors gives 9,999,872. The buffer fits the larger
    // read size, and a one-sector read too.
    TRescueRun(platform::TSectorSource& source, TRescueTarget& target, TRescueMap& map,
               const TRescueOptions& options, models::TOperation& operation)
        : m_Source(source), m_Target(target), m_Map(map), m_Options(options),
          m_Operation(operation), m_Dialog(operation.Progress),
          m_SectorBytes(source.SectorBytes() == 0 ? 512 : source.SectorBytes()),
          m_CopyBytes(WholeSectors(options.CopyBytes, m_SectorBytes)),
          m_TrimBytes(WholeSectors(options.TrimBytes, m_SectorBytes)),
          m_SkipBytes(WholeSectors(options.SkipBytes, m_SectorBytes)),
          m_MaxSkipBytes(
              std::max(m_SkipBytes, map.SizeBytes() / 100 / m_SectorBytes * m_SectorBytes)),
          m_Buffer(std::max(m_CopyBytes, m_TrimBytes)) {}

    TRescueOutcome Run() {
        // Reads are whole sectors, so the map must cover exactly the source and start its blocks
        // on sector boundaries; otherwise nothing is read, written or saved, and progress is never
        // shown.
        if (m_Map.SizeBytes() != m_Source.SectorCount() * m_SectorBytes ||
            !m_Map.AlignedTo(m_SectorBytes)) {
            return {TRescueEnd::reFailed, "the map (" + std::to_string(m_Map.SizeBytes()) +
                                              " bytes) does not fit the source (" +
                                              std::to_string(m_Source.SectorCount()) +
                                              " sectors of " + std::to_string(m_SectorBytes) +
                                              " bytes)"};
        }
        m_Operation.ShowProgress();
        m_LastSave = platform::GetTickCount();
        // && evaluates each RunPass argument only after the pass before it returns, so trimming's
        // block list already holds what copying left non-tried or marked non-trimmed.
        bool going =
            RunPass({"Copying", '?', 1, m_Map.BlocksWith({TBlockStatus::bsNonTried}), m_CopyBytes,
                     TBlockStatus::bsNonTrimmed, true}) &&
            RunPass({"Trimming", '*', 1,
                     m_Map.BlocksWith({TBlockStatus::bsNonTried, TBlockStatus::bsNonTrimmed}),
                     m_TrimBytes, TBlockStatus::bsNonScraped}) &&
            RunPass({"Scraping", '/', 1, m_Map.BlocksWith({TBlockStatus::bsNonScraped}),
                     m_SectorBytes, TBlockStatus::bsBadSector});
        // Retries of 0 runs no retry pass.
        for (uint32_t retry = 1; going && retry <= m_Options.Retries; ++retry) {
            going = RunPass({"Retrying bad sectors, pass " + std::to_string(retry) + " of " +
                                 std::to_string(m_Options.Retries),
                             '-', retry, m_Map.BlocksWith({TBlockStatus::bsBadSector}),
                             m_SectorBytes, TBlockStatus::bsBadSector});
        }
        // The map's status line shows '+' only when every pass ran through.
        if (going) {
            m_Map.Position.Status = '+';
        }
        // However the copy ended, the map says how far it got: after a failed write too,
        // when the map's own disk still takes it. The first failure is the one reported.
        if (!m_Target.SaveMap(m_Map) && m_Outcome.End != TRescueEnd::reFailed) {
            m_Outcome = {TRescueEnd::reFailed, "the map: " + m_Target.LastError()};
        }
        m_Operation.HideProgress();
        return m_Outcome;
    }

private:
    /// False when the copy is to stop: cancelled, or the image or the map failed.
    bool RunPass(TPass pass) {
        // An empty pass returns before touching the dialog or the map position, which also keeps
        // front() off an empty list.
        uint64_t total = 0;
        for (const TMapBlock& block : pass.Blocks) {
            total += block.SizeBytes;
        }
        if (total == 0) {
            return true;
        }
        m_Dialog.Prepare(pass.Title, "", "", "", "", true, true);
        m_Dialog.Total = total / m_SectorBytes;
        m_Dialog.UnitBytes = m_SectorBytes;
        m_Dialog.UpdateInterval = UpdateMs;
        m_Map.Position = {pass.Blocks.front().PosBytes, pass.Phase, pass.Number};
        // The skip length starts afresh with every pass.
        uint64_t skip = m_SkipBytes;
        for (const TMapBlock& block : pass.Blocks) {
            const uint64_t end = block.EndBytes();
            for (uint64_t pos = block.PosBytes; pos < end;) {
                // Example: ReadBytes 1,048,576 and a block starting at 1,048,064 read first 512
                // bytes up to the boundary, then whole MiBs.
                const uint64_t length =
                    std::min(end, (pos / pass.ReadBytes + 1) * pass.ReadBytes) - pos;
                m_Map.Position.PosBytes = pos;
                const bool read = m_Source.ReadSectors(
                    pos / m_SectorBytes, static_cast<uint32_t>(length / m_SectorBytes), false,
                    m_Buffer.data());
                // Only bytes actually read are written; a failed read leaves the image's bytes as
                // they were.
                if (read && !m_Target.WriteImage(pos, std::span(m_Buffer.data(), length))) {
                    m_Outcome = {TRescueEnd::reFailed, "the image: " + m_Target.LastError()};
                    return false;
                }
                // The map is marked after the write, so no saved map calls finished a byte not yet
                // written.
                m_Map.Set(pos, length, read ? TBlockStatus::bsFinished : pass.OnFailure);
                pos += length;
                uint64_t passed = length;
                // With SkipBytes 65536, failures in a row jump 65536, 131072, 262144 bytes and so
                // on up to m_MaxSkipBytes, never past the block's end; passed counts the jumped
                // bytes so progress covers them.
                if (pass.SkipsAfterFailure && read) {
                    skip = m_SkipBytes;
                } else if (pass.SkipsAfterFailure) {
                    const uint64_t jump = std::min(skip, end - pos);
                    pos += jump;
                    passed += jump;
                    skip = std::min(skip * 2, m_MaxSkipBytes);
                }
                if (!Step(passed)) {
                    return false;
                }
            }
        }
        return Save();
    }

    /// Counts bytes a pass went through; false when the copy is to stop.
    bool Step(uint64_t bytes) {
        m_Dialog.StepSize = bytes / m_SectorBytes;
        m_Dialog.StepProgress();
        if (m_Dialog.UpdateDue()) {
            m_Dialog.SetTexts(
                "",
                "Rescued: " + diskio::ByteSizeText(m_Map.BytesWith(TBlockStatus::bsFinished)) +
                    " of " + diskio::ByteSizeText(m_Map.SizeBytes()),
                "",
                "Bad areas: " + std::to_string(m_Map.FailedAreas()) + " (" +
                    diskio::ByteSizeText(m_Map.FailedBytes()) + ")",
                "");
            m_Dialog.PumpMessages();
        }
        // Cancel is checked after each read, so it takes effect after the read under way.
        if (m_Operation.Cancelled()) {
            m_Outcome = {TRescueEnd::reCancelled, {}};
            return false;
        }
        const uint32_t now = platform::GetTickCount();
        // Unsigned subtraction survives the tick counter wrapping: last save 0xFFFFFF00, now 0x100
        // gives 512 ms.
        return static_cast<uint32_t>(now - m_LastSave) < m_Options.SaveEveryMs || Save();
    }

    // A failed save records its error in m_Outcome and leaves the timer unchanged.
    bool Save() {
        if (!m_Target.SaveMap(m_Map)) {
            m_Outcome = {TRescueEnd::reFailed, "the map: " + m_Target.LastError()};
            return false;
        }
        m_LastSave = platform::GetTickCount();
        return true;
    }

    platform::TSectorSource& m_Source;
    TRescueTarget& m_Target;
    TRescueMap& m_Map;
    const TRescueOptions& m_Options;
    models::TOperation& m_Operation;
    models::TStatusDialog& m_Dialog;
    uint32_t m_SectorBytes;
    uint64_t m_CopyBytes;
    uint64_t m_TrimBytes;
    uint64_t m_SkipBytes;
    uint64_t m_MaxSkipBytes;
    std::vector<std::byte> m_Buffer;
    uint32_t m_LastSave = 0;
    TRescueOutcome m_Outcome;
};

} // namespace

TRescueOutcome RescueCopy(platform::TSectorSource& source, TRescueTarget& target, TRescueMap& map,
                          const TRescueOptions& options, models::TOperation& operation) {
    return TRescueRun(source, target, map, options, operation).Run();
}

} // namespace tw::imaging

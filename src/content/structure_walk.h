#pragma once

// What the structure walks of every format share: the bytes of a file read through a window,
// the verdict a walk returns, and the walks themselves, one file per format family.

#include "content/file_structure.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace tw::content::structure {

/// Bytes of a file read through a window, so that walks of small headers cost one read per
/// window and not one per header.
class TWindow {
public:
    TWindow(const TFileBytes& read, uint64_t limit) : m_Read(read), m_Limit(limit) {}

    /// The byte at offset, or nothing past the file or the limit.
    std::optional<uint8_t> At(uint64_t offset) {
        if (offset >= m_Limit || !Load(offset)) {
            return std::nullopt;
        }
        return std::to_integer<uint8_t>(m_Bytes[offset - m_Start]);
    }
    /// count bytes (at most 8) at offset into out; false when they are not all there.
    bool Get(uint64_t offset, size_t count, std::array<uint8_t, 8>& out) {
        for (size_t i = 0; i < count; ++i) {
            const auto b = At(offset + i);
            if (!b) {
                return false;
            }
            out[i] = *b;
        }
        return true;
    }
    /// No byte past this offset is read.
    [[nodiscard]] uint64_t Limit() const { return m_Limit; }
    std::optional<uint32_t> LE16(uint64_t at) { return Number(at, 2, false); }
    std::optional<uint32_t> LE32(uint64_t at) { return Number(at, 4, false); }
    std::optional<uint32_t> BE16(uint64_t at) { return Number(at, 2, true); }
    std::optional<uint32_t> BE32(uint64_t at) { return Number(at, 4, true); }
    /// The first offset from `from` on that holds value, or nothing.
    std::optional<uint64_t> Find(uint64_t from, uint8_t value) {
        for (uint64_t at = from; at < m_Limit && Load(at);) {
            const std::byte* begin = m_Bytes.data() + (at - m_Start);
            const size_t left = m_Bytes.size() - static_cast<size_t>(at - m_Start);
            if (const void* hit = std::memchr(begin, value, left)) {
                const uint64_t found =
                    at + static_cast<size_t>(static_cast<const std::byte*>(hit) - begin);
                return found < m_Limit ? std::optional<uint64_t>(found) : std::nullopt;
            }
            at += left;
        }
        return std::nullopt;
    }
    /// The bytes from offset on, at least count of them where the file has them, for a
    /// check that wants a run of bytes.
    std::span<const std::byte> From(uint64_t offset, size_t count) {
        if (offset >= m_Limit || !Load(offset)) {
            return {};
        }
        if (m_Start + m_Bytes.size() - offset < count) {
            m_Bytes.clear(); // the window ends too soon: read it again from here
            if (!Load(offset)) {
                return {};
            }
        }
        return std::span<const std::byte>(m_Bytes).subspan(static_cast<size_t>(offset - m_Start));
    }

private:
    static constexpr size_t WindowBytes = 64 * 1024;

    bool Load(uint64_t offset) {
        if (offset >= m_Start && offset < m_Start + m_Bytes.size()) {
            return true;
        }
        m_Start = offset - offset % 512;
        // No further than the sector that holds the limit: a walk of a small file (a found
        // file stops at the next one's start) reads what it may use, not a whole window.
        const uint64_t left = m_Limit - m_Start;
        m_Bytes.resize(left >= WindowBytes ? WindowBytes
                                           : static_cast<size_t>((left + 511) / 512 * 512));
        m_Bytes.resize(m_Read(m_Start, m_Bytes));
        return offset < m_Start + m_Bytes.size();
    }
    std::optional<uint32_t> Number(uint64_t at, size_t count, bool bigEndian) {
        std::array<uint8_t, 8> b{};
        if (!Get(at, count, b)) {
            return std::nullopt;
        }
        uint32_t value = 0;
        for (size_t i = 0; i < count; ++i) {
            const size_t k = bigEndian ? i : count - 1 - i;
            value = value << 8 | b[k];
        }
        return value;
    }

    const TFileBytes& m_Read;
    uint64_t m_Limit;
    uint64_t m_Start = 0;
    std::vector<std::byte> m_Bytes;
};

/// What a walk of a file's structure tells: where the file ends, that its bytes break the
/// structure (made from std::nullopt), or nothing either way (Unknown).
class TSize {
public:
    TSize() = default;
    TSize(std::nullopt_t) : m_Check{TStructureVerdict::Broken, 0} {}
    TSize(uint64_t size) : m_Check{TStructureVerdict::Ends, size} {}
    TSize(std::optional<uint64_t> size)
        : m_Check{size ? TStructureVerdict::Ends : TStructureVerdict::Broken, size.value_or(0)} {}
    static TSize Unknown() { return {}; }

    explicit operator bool() const { return m_Check.Verdict == TStructureVerdict::Ends; }
    uint64_t operator*() const { return m_Check.Size; }
    [[nodiscard]] const TStructureCheck& Check() const { return m_Check; }

private:
    TStructureCheck m_Check;
};

/// The bytes at pos start with text.
inline bool StartsWith(TWindow& w, uint64_t pos, std::string_view text) {
    for (size_t i = 0; i < text.size(); ++i) {
        if (w.At(pos + i) != static_cast<uint8_t>(text[i])) {
            return false;
        }
    }
    return true;
}

// The walks. Each starts at the file's first byte and sees nothing past the window's limit.

// Pictures (image_structure.cpp).
TSize JpegSize(TWindow& w);
TSize PngSize(TWindow& w);
TSize BmpSize(TWindow& w);
TSize GifSize(TWindow& w);

// The RIFF family: WAV, AVI, CDR, RIFF (riff_structure.cpp).
TSize RiffSize(TWindow& w);

// Archives (archive_structure.cpp).
TSize ZipSize(TWindow& w);

// Sound and video (media_structure.cpp).
TSize Mp3Size(TWindow& w);
TSize MpegSize(TWindow& w);

// Documents (document_structure.cpp).
TSize PdfSize(TWindow& w);
TSize CompoundSize(TWindow& w);
TSize RtfSize(TWindow& w);

// Programs (executable_structure.cpp).
TSize ExecutableSize(TWindow& w);

// Text, to the window's limit (text_structure.cpp).
TSize TextSize(TWindow& w);

} // namespace tw::content::structure

/*
 * Filters log text by the session's DebugLevel and hands it to a sink, formats byte buffers as
 * rows of hex and characters, and keeps the log window's lines and corner placement. Write is the
 * single gate for text. HexDump tests the level itself first, so a filtered dump skips all
 * formatting, then sends each row through Write. AppendCell picks one printable character per byte
 * and encodes it with AppendUtf8, so the character column has one glyph per byte. TDebugBoxState
 * is one sink; its Add stores each line, with a time stamp if TimeStamp is set.
 */
#include "models/log.h"

#include "diskio/shared_helpers.h"
#include "models/options.h"

#include <algorithm>
#include <ctime>

namespace tw::models {

namespace {

constexpr uint8_t HexDumpLevel = 3;
constexpr size_t BytesPerRow = 16;

// Windows-1252 in 0x80..0x9F; 0 marks the five codes it leaves undefined.
constexpr char16_t Cp1252High[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

// Encodes c as UTF-8 in one to three bytes; every caller passes a value below 0x10000, so the
// four-byte form is never needed. Example: 0x2421 gives E2 90 A1.
void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

void AppendCell(std::string& out, uint8_t b) {
    if (b <= 10) {
        out += '.';
    } else if (b < 0x20) {
        AppendUtf8(out, 0x2400 + b);
    } else if (b < 0x7F) {
        out += static_cast<char>(b);
    } else if (b == 0x7F) {
        AppendUtf8(out, 0x2421);
    } else if (b < 0xA0) {
        // The table is indexed by the offset into 0x80..0x9F, so byte 0x85 reads entry 5; an entry
        // of 0 falls back to '.'.
        const char16_t c = Cp1252High[b - 0x80];
        AppendUtf8(out, c == 0 ? U'.' : c);
    } else {
        // 0xA0..0xFF are written as the code point of the same value, which takes two UTF-8 bytes.
        AppendUtf8(out, b);
    }
}

} // namespace

void TLog::Write(const std::string& text, uint8_t level) const {
    if (level > m_Options.DebugLevel) {
        return;
    }
    // A null sink, the default until SetSink, drops a line that has passed the level test.
    if (m_Sink != nullptr) {
        m_Sink->Add(text);
    }
}

void TLog::HexDump(std::span<const std::byte> buffer) const {
    // This is the same test as in Write, made first so that a filtered dump does no formatting at
    // all.
    if (HexDumpLevel > m_Options.DebugLevel) {
        return;
    }
    Write("Hexdump: ", HexDumpLevel);
    for (size_t offset = 0; offset < buffer.size(); offset += BytesPerRow) {
        const std::span<const std::byte> row =
            buffer.subspan(offset, std::min(BytesPerRow, buffer.size() - offset));
        // Only the low 16 bits of the offset are shown, so offset 0x10010 prints as "0010h".
        std::string line = diskio::WordToHex(static_cast<uint16_t>(offset & 0xFFFFu)) + "h : ";
        for (size_t i = 0; i < BytesPerRow; ++i) {
            // Each missing byte of a short last row becomes three blanks, keeping the ':' column
            // aligned: a 5-byte row gets 5 hex cells and 11 blank ones.
            line += i < row.size() ? " " + diskio::ByteToHex(static_cast<uint8_t>(row[i])) : "   ";
        }
        line += "  :  ";
        for (const std::byte b : row) {
            AppendCell(line, static_cast<uint8_t>(b));
        }
        line += '\n';
        Write(line, HexDumpLevel);
    }
    Write("", HexDumpLevel);
}

TPoint PlaceAtCorner(TPositions position, int screenWidth, int screenHeight, int width,
                     int height) {
    // Example: a 1024 × 768 screen and a 250 × 200 window at poBottomRight give {774, 568}.
    switch (position) {
    case TPositions::poTopLeft:
        return {0, 0};
    case TPositions::poBottomLeft:
        return {0, screenHeight - height};
    case TPositions::poTopRight:
        return {screenWidth - width, 0};
    case TPositions::poBottomRight:
        return {screenWidth - width, screenHeight - height};
    }
    // Reached only for a value outside the four enumerators.
    return {0, 0};
}

void TDebugBoxState::Add(const std::string& text) {
    if (!TimeStamp) {
        m_Lines.push_back(text);
        return;
    }
    const std::time_t now = std::time(nullptr);
    // The buffer starts empty, so a failing localtime leaves only the " - " prefix; 16 bytes hold
    // "hh:mm:ss" and its terminator.
    char clock[16] = "";
    if (const std::tm* local = std::localtime(&now)) {
        std::strftime(clock, sizeof clock, "%H:%M:%S", local);
    }
    m_Lines.push_back(std::string(clock) + " - " + text);
}

TPoint TDebugBoxState::Placement(int screenWidth, int screenHeight) const {
    return PlaceAtCorner(Position, screenWidth, screenHeight, Width, Height);
}

} // namespace tw::models

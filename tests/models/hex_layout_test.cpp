/*
 * Checks how THexLayout turns a byte source into rows of a pixel-sized view: bytes per line from
 * width and shown columns, line counts, the address, hex and character texts, block-wise reading,
 * cursor and scroll movement, the 16-bit scroll thumb, clicks and repaint rows. TPatternSource
 * supplies bytes whose value follows from their offset, logs each read and can fail from a chosen
 * offset. TView sets metrics, then size, then source, and Pairs builds the hex text a row should
 * show. The texts show an address of ten cells, three cells a byte of hex and one more when
 * characters are shown.
 */
#include "models/hex_layout.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <limits>

namespace tw::models {
namespace {

// The pixel height of a row and width of a character cell that every layout here is given.
constexpr int LineHeight = 10;
constexpr int CharWidth = 8;

/// Byte i of the data is i mod 251, so that neighbouring blocks differ; reads from
/// FailFrom on deliver nothing.
class TPatternSource final : public THexByteSource {
public:
    explicit TPatternSource(uint64_t size) : m_Size(size) {}
    [[nodiscard]] uint64_t SizeBytes() const override { return m_Size; }
    uint64_t ReadAt(uint64_t offset, std::span<std::byte> out) override {
        Reads.push_back(offset);
        // The read stops at the requested length, the size or FailFrom, whichever comes first, and
        // returns the bytes delivered. With FailFrom = 2053, a 2048-byte read at 2048 returns 5.
        const uint64_t end = std::min({offset + out.size(), m_Size, FailFrom});
        for (uint64_t i = offset; i < end; ++i) {
            // 2048 % 251 is 40, so a block does not repeat the one before it.
            out[i - offset] = std::byte(static_cast<uint8_t>(i % 251));
        }
        return end > offset ? end - offset : 0;
    }
    std::vector<uint64_t> Reads;
    // The maximum means no read fails.
    uint64_t FailFrom = std::numeric_limits<uint64_t>::max();

private:
    uint64_t m_Size;
};

/// A layout over size bytes, widthChars character cells wide and rows rows high (the
/// last row cut off a little, as usual).
struct TView {
    TPatternSource Source;
    THexLayout Layout;
    TView(uint64_t size, int widthChars, int rows = 5) : Source(size) {
        Layout.SetMetrics(LineHeight, CharWidth);
        // The width falls one pixel short of another cell, so exactly widthChars cells fit. The
        // height is (rows - 1) full rows plus 3 pixels: with 5 rows, 43 pixels.
        Layout.Resize(widthChars * CharWidth + CharWidth - 1, (rows - 1) * LineHeight + 3);
        Layout.SetSource(&Source);
    }
};

std::string Pairs(uint64_t from, int count) {
    static constexpr char Digits[] = "0123456789ABCDEF";
    std::string text;
    for (int i = 0; i < count; ++i) {
        const auto value = static_cast<uint8_t>((from + static_cast<uint64_t>(i)) % 251);
        // The pattern byte is written as two uppercase hex digits, with a tab before every pair
        // but the first; Pairs(96, 2) is "60\t61".
        text += std::string(i ? "\t" : "") + Digits[value >> 4] + Digits[value & 15];
    }
    return text;
}

TEST(HexLayoutTest, BytesPerLineFollowsWidthAndColumns) {
    struct TCase {
        int WidthChars;
        bool ShowAddress;
        bool ShowCharacters;
        int BytesPerLine;
    } cases[] = {
        {77, true, true, 16},  {60, true, true, 12},  {200, true, true, 16},
        {12, true, true, 1},   {3, true, true, 1},    {60, false, true, 15},
        {40, true, false, 10}, {60, true, false, 16}, {30, false, false, 10},
    };
    // The cases fit whole bytes after the ten address cells: (60 - 10) / 4 gives 12 and (40 - 10)
    // / 3 gives 10. The result is capped at 16 and never falls below 1.
    for (const TCase& c : cases) {
        THexLayout layout;
        layout.SetShowAddress(c.ShowAddress);
        layout.SetShowCharacters(c.ShowCharacters);
        layout.SetMetrics(LineHeight, CharWidth);
        layout.Resize(c.WidthChars * CharWidth + CharWidth - 1, 100);
        EXPECT_EQ(layout.BytesPerLine(), c.BytesPerLine)
            << c.WidthChars << " cells, address " << c.ShowAddress << ", characters "
            << c.ShowCharacters;
    }
}

TEST(HexLayoutTest, ColumnSwitchesWaitForTheNextResize) {
    TView view(1000, 60);
    ASSERT_EQ(view.Layout.BytesPerLine(), 12);
    // Turning the column off changes nothing until the next Resize.
    view.Layout.SetShowCharacters(false);
    EXPECT_EQ(view.Layout.BytesPerLine(), 12);
    view.Layout.Resize(60 * CharWidth, 40);
    // 480 pixels are 60 cells; (60 - 10) / 3 rounds down to 16, and 1000 bytes then need 63 lines.
    EXPECT_EQ(view.Layout.BytesPerLine(), 16);
    EXPECT_EQ(view.Layout.LineCount(), 63);
}

TEST(HexLayoutTest, LineCountAndShortLastLine) {
    struct TCase {
        uint64_t Size;
        int64_t Lines;
        int LastLineBytes;
    } cases[] = {{100, 7, 4}, {32, 2, 16}, {1, 1, 1}, {0, 0, 0}};
    for (const TCase& c : cases) {
        TView view(c.Size, 77);
        EXPECT_EQ(view.Layout.LineCount(), c.Lines) << c.Size;
        // For a size of 0 this asks for line -1, which must also give 0.
        EXPECT_EQ(view.Layout.BytesInLine(c.Lines - 1), c.LastLineBytes) << c.Size;
        EXPECT_EQ(view.Layout.BytesInLine(c.Lines), 0) << c.Size;
    }
    TView view(100, 77);
    EXPECT_EQ(view.Layout.HexText(6), Pairs(96, 4));
    EXPECT_EQ(view.Layout.CharText(6).size(), 4u);
}

TEST(HexLayoutTest, AddressText) {
    TView view(1000, 77);
    EXPECT_EQ(view.Layout.AddressText(0), "       0h:");
    EXPECT_EQ(view.Layout.AddressText(31), "     1F0h:");
    EXPECT_EQ(view.Layout.AddressText(0x10000000), "100000000h:");
}

TEST(HexLayoutTest, LinesAcrossBlockBoundariesShowTheirOwnBytes) {
    TView view(10000, 50); // (50 - 10) / 4 = 10 bytes per line
    ASSERT_EQ(view.Layout.BytesPerLine(), 10);
    EXPECT_EQ(view.Layout.AddressText(204), "     7F8h:");
    EXPECT_EQ(view.Layout.HexText(204), Pairs(2040, 10));
    EXPECT_EQ(view.Source.Reads, (std::vector<uint64_t>{0, 2048}));

    // Up across the boundary, a jump, and down again: each row its own bytes.
    for (int64_t line : {203, 204, 205, 999, 410, 409, 408}) {
        EXPECT_EQ(view.Layout.HexText(line),
                  Pairs(static_cast<uint64_t>(line) * 10, view.Layout.BytesInLine(line)))
            << line;
    }
    const THexLine last = view.Layout.LineBytes(999);
    EXPECT_EQ(last.Bytes[9], 9999 % 251);
}

TEST(HexLayoutTest, ReadsOneBlockPerBlockChange) {
    TView view(10000, 77);
    for (int64_t line = 0; line < view.Layout.LineCount(); ++line) {
        (void)view.Layout.HexText(line);
    }
    // 10000 bytes at 16 per line touch five 2048-byte blocks, and each is read once, in order.
    EXPECT_EQ(view.Source.Reads, (std::vector<uint64_t>{0, 2048, 4096, 6144, 8192}));
}

TEST(HexLayoutTest, BytesThatCannotBeReadShowAsQuestionMarks) {
    TView view(4096, 77);
    view.Source.FailFrom = 2048 + 5;
    std::string unknown; // eleven unreadable bytes after five good ones
    for (int i = 0; i < 11; ++i) {
        unknown += "\t??";
    }
    EXPECT_EQ(view.Layout.HexText(128), Pairs(2048, 5) + unknown);
    EXPECT_EQ(view.Layout.HexText(129), "??\t??\t??\t??\t??" + unknown);
    // The failed block counts as loaded and is not read again for every row.
    EXPECT_EQ(view.Source.Reads.size(), 1u);
}

TEST(HexLayoutTest, DownMovesTheCursorThenScrollsOneLineAtATime) {
    // A height of 43 pixels gives four full rows and a cut-off fifth, and VisibleLines counts all
    // five.
    TView view(1000, 77, 5); // 5 rows, the last cut off
    THexLayout& layout = view.Layout;
    ASSERT_EQ(layout.VisibleLines(), 5);
    for (int i = 1; i <= 3; ++i) {
        EXPECT_EQ(layout.PressKey(THexKey::hkDown), TScrollEffect::seNone);
        EXPECT_EQ(layout.CurrentLine(), i);
        EXPECT_EQ(layout.TopLine(), 0);
    }
    // The cursor may not stay in the cut-off row, so the fourth Down scrolls by one instead.
    EXPECT_EQ(layout.PressKey(THexKey::hkDown), TScrollEffect::seLineDown);
    EXPECT_EQ(layout.TopLine(), 1);
    EXPECT_EQ(layout.PressKey(THexKey::hkDown), TScrollEffect::seLineDown);
    EXPECT_EQ(layout.TopLine(), 2);
    EXPECT_EQ(layout.CurrentLine(), 5);

    // Up stays inside the view until the cursor passes the top.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(layout.PressKey(THexKey::hkUp), TScrollEffect::seNone);
    }
    EXPECT_EQ(layout.PressKey(THexKey::hkUp), TScrollEffect::seLineUp);
    EXPECT_EQ(layout.TopLine(), 1);
    EXPECT_EQ(layout.CurrentLine(), 1);
}

TEST(HexLayoutTest, PageEndAndHomeKeys) {
    TView view(1000, 77, 5); // 63 lines
    THexLayout& layout = view.Layout;
    // PageDown moves the cursor five lines and scrolls so that it lands on the last full row,
    // three below the top.
    EXPECT_EQ(layout.PressKey(THexKey::hkPageDown), TScrollEffect::seWhole);
    EXPECT_EQ(layout.CurrentLine(), 5);
    EXPECT_EQ(layout.TopLine(), 2);
    EXPECT_EQ(layout.PressKey(THexKey::hkPageDown), TScrollEffect::seWhole);
    EXPECT_EQ(layout.CurrentLine(), 10);
    EXPECT_EQ(layout.TopLine(), 7);
    EXPECT_EQ(layout.PressKey(THexKey::hkEnd), TScrollEffect::seWhole);
    EXPECT_EQ(layout.CurrentLine(), 62);
    EXPECT_EQ(layout.TopLine(), 59);
    EXPECT_EQ(layout.PressKey(THexKey::hkDown), TScrollEffect::seNone);
    EXPECT_EQ(layout.PressKey(THexKey::hkPageDown), TScrollEffect::seNone);
    // PageUp from 62 moves five lines up, to 57, and puts that line at the top.
    EXPECT_EQ(layout.PressKey(THexKey::hkPageUp), TScrollEffect::seWhole);
    EXPECT_EQ(layout.CurrentLine(), 57);
    EXPECT_EQ(layout.TopLine(), 57);
    EXPECT_EQ(layout.PressKey(THexKey::hkHome), TScrollEffect::seWhole);
    EXPECT_EQ(layout.CurrentLine(), 0);
    EXPECT_EQ(layout.TopLine(), 0);
    EXPECT_EQ(layout.PressKey(THexKey::hkPageUp), TScrollEffect::seNone);
}

TEST(HexLayoutTest, ClickSelectsTheLineUnderTheMouse) {
    TView view(1000, 77, 5);
    (void)view.Layout.ScrollToLine(2);
    EXPECT_EQ(view.Layout.ClickAt(3 * LineHeight + 1), TScrollEffect::seNone);
    EXPECT_EQ(view.Layout.CurrentLine(), 5);
    // A click on the cut-off last row brings it up to the last full row.
    EXPECT_EQ(view.Layout.ClickAt(4 * LineHeight + 1), TScrollEffect::seLineDown);
    EXPECT_EQ(view.Layout.CurrentLine(), 6);
    EXPECT_EQ(view.Layout.TopLine(), 3);
}

TEST(HexLayoutTest, WithoutDataNothingMoves) {
    TView empty(0, 77);
    THexLayout detached;
    detached.SetMetrics(LineHeight, CharWidth);
    detached.Resize(600, 50);
    for (THexLayout* layout : {&empty.Layout, &detached}) {
        EXPECT_EQ(layout->LineCount(), 0);
        for (THexKey key : {THexKey::hkDown, THexKey::hkEnd, THexKey::hkPageDown}) {
            EXPECT_EQ(layout->PressKey(key), TScrollEffect::seNone);
        }
        EXPECT_EQ(layout->ClickAt(35), TScrollEffect::seNone);
        EXPECT_EQ(layout->Scroll(THexScroll::hsLineDown), TScrollEffect::seNone);
        EXPECT_EQ(layout->Scroll(THexScroll::hsThumb, 65535), TScrollEffect::seNone);
        EXPECT_EQ(layout->TopLine(), 0);
        EXPECT_EQ(layout->CurrentLine(), 0);
        EXPECT_EQ(layout->ScrollBoxPosition(), 0);
        EXPECT_EQ(layout->HexText(0), "");
    }
    // detached has no source, while empty has a source of 0 bytes; HasData tells these apart even
    // though neither has a line.
    EXPECT_FALSE(detached.HasData());
    EXPECT_TRUE(empty.Layout.HasData());
}

TEST(HexLayoutTest, ScrollBarActions) {
    TView view(1600, 77, 5); // 100 lines
    THexLayout& layout = view.Layout;
    // 100 lines over the 65536 thumb positions.
    EXPECT_DOUBLE_EQ(layout.ScrollScale(), 100.0 / 65536);
    EXPECT_EQ(layout.Scroll(THexScroll::hsLineDown), TScrollEffect::seLineDown);
    EXPECT_EQ(layout.Scroll(THexScroll::hsPageDown), TScrollEffect::seWhole);
    // PageDown moved the top by four lines, the count of full rows, from 1 to 5.
    EXPECT_EQ(layout.TopLine(), 5);
    EXPECT_EQ(layout.Scroll(THexScroll::hsPageUp), TScrollEffect::seWhole);
    EXPECT_EQ(layout.Scroll(THexScroll::hsLineUp), TScrollEffect::seLineUp);
    EXPECT_EQ(layout.Scroll(THexScroll::hsLineUp), TScrollEffect::seNone);
    EXPECT_EQ(layout.Scroll(THexScroll::hsOther), TScrollEffect::seNone);

    // The thumb at the bottom shows the last line at the top.
    EXPECT_EQ(layout.Scroll(THexScroll::hsThumb, 65535), TScrollEffect::seWhole);
    EXPECT_EQ(layout.TopLine(), 99);
    // 99 / (100 / 65536) is 64880.64, rounded to 64881.
    EXPECT_EQ(layout.ScrollBoxPosition(), 64881); // nearest(99 / (100 / 65536))
    // The thumb position counts as unsigned 16 bits.
    EXPECT_EQ(layout.Scroll(THexScroll::hsThumb, -1), TScrollEffect::seNone);
    EXPECT_EQ(layout.Scroll(THexScroll::hsThumb, 65536 + 655), TScrollEffect::seWhole);
    EXPECT_EQ(layout.TopLine(), 1);
}

TEST(HexLayoutTest, ThumbRoundsHalfwayToEven) {
    TView view(32768 * 16, 77); // ScrollScale 0.5
    struct TCase {
        int Thumb;
        int64_t Line;
    } cases[] = {{3, 2}, {5, 2}, {7, 4}, {4, 2}};
    for (const TCase& c : cases) {
        (void)view.Layout.Scroll(THexScroll::hsThumb, c.Thumb);
        EXPECT_EQ(view.Layout.TopLine(), c.Line) << c.Thumb;
    }
}

TEST(HexLayoutTest, LinesBeyondThirtyTwoBits) {
    // 5 GiB at one byte a line is more lines than a 32-bit int holds.
    const uint64_t size = 5ull << 30;
    TView view(size, 12); // one byte per line
    ASSERT_EQ(view.Layout.BytesPerLine(), 1);
    EXPECT_EQ(view.Layout.LineCount(), static_cast<int64_t>(size));
    (void)view.Layout.PressKey(THexKey::hkEnd);
    EXPECT_EQ(view.Layout.CurrentLine(), static_cast<int64_t>(size) - 1);
    EXPECT_EQ(view.Layout.ScrollBoxPosition(), 65535);
    // The last byte's offset is 5 * 2^30 - 1 = 0x13FFFFFFF.
    EXPECT_EQ(view.Layout.AddressText(view.Layout.CurrentLine()), "13FFFFFFFh:");
    EXPECT_EQ(view.Layout.HexText(view.Layout.CurrentLine()), Pairs(size - 1, 1));
    (void)view.Layout.Scroll(THexScroll::hsThumb, 32768);
    // Thumb 32768 is half of 65536, so the top line is half the line count.
    EXPECT_EQ(view.Layout.TopLine(), static_cast<int64_t>(size / 2));
}

TEST(HexLayoutTest, RowsInADirtyRectangle) {
    TView view(1000, 77, 5);
    using TRows = std::pair<int, int>;
    // Pixel rows 0 to 43 cover rows 0 to 4 inclusive. Ranges reaching above the top or below the
    // last row are cut to the rows that exist.
    EXPECT_EQ(view.Layout.RowsIn(0, 43), TRows(0, 4));
    EXPECT_EQ(view.Layout.RowsIn(10, 19), TRows(1, 1));
    EXPECT_EQ(view.Layout.RowsIn(33, 43), TRows(3, 4));
    EXPECT_EQ(view.Layout.RowsIn(-20, 5), TRows(0, 0));
    EXPECT_EQ(view.Layout.RowsIn(0, 500), TRows(0, 4));
    const TRows none = view.Layout.RowsIn(60, 80);
    // A range below every row comes back with first greater than second, an empty span.
    EXPECT_GT(none.first, none.second);
}

TEST(HexLayoutTest, ANewSourceStartsAtTheFirstLine) {
    TView view(10000, 77);
    (void)view.Layout.PressKey(THexKey::hkEnd);
    (void)view.Layout.HexText(view.Layout.TopLine());
    TPatternSource second(300);
    view.Layout.SetSource(&second);
    EXPECT_EQ(view.Layout.TopLine(), 0);
    EXPECT_EQ(view.Layout.CurrentLine(), 0);
    // 300 bytes at 16 a line need 19 lines.
    EXPECT_EQ(view.Layout.LineCount(), 19);
    EXPECT_EQ(view.Layout.HexText(0), Pairs(0, 16));
    EXPECT_EQ(second.Reads.size(), 1u); // the old block was not taken for the new source
    view.Layout.SetSource(nullptr);
    // With no source, HasData turns false and no lines remain.
    EXPECT_FALSE(view.Layout.HasData());
    EXPECT_EQ(view.Layout.LineCount(), 0);
}

} // namespace
} // namespace tw::models

/*
 * Checks that TLog sends a line to its sink only when its level is at most Options.DebugLevel,
 * that HexDump writes a header, one row per 16 bytes and an empty closing line, and how the debug
 * box is placed and collects lines. The fixture routes the log into a recording sink. Tests change
 * Options after the log is built and expect later calls to follow the new level.
 */
#include "models/log.h"
#include "models/options.h"

#include <cstddef>
#include <gtest/gtest.h>
#include <regex>
#include <string>
#include <vector>

namespace tw::models {
namespace {

class TRecordingSink final : public TLogSink {
public:
    void Add(const std::string& line) override { Lines.push_back(line); }
    std::vector<std::string> Lines;
};

class LogTest : public ::testing::Test {
protected:
    void SetUp() override { Log.SetSink(&Sink); }

    // The character part of a row: after "  :  ", without the line feed.
    static std::string Cells(const std::string& row) {
        // The offset column has a single space before its colon, so the first "  :  " found is the
        // separator before the cells; start + 5 skips it, and the extra 1 in the length drops the
        // closing line feed.
        const size_t start = row.find("  :  ");
        return row.substr(start + 5, row.size() - start - 6);
    }

    TOptions Options;
    TLog Log{Options};
    TRecordingSink Sink;
};

TEST_F(LogTest, PassesLinesUpToDebugLevel) {
    Options.DebugLevel = 2;
    Log.Write("one", 1);
    Log.Write("two", 2);
    Log.Write("three", 3);
    Log.Write("high", 255);
    EXPECT_EQ(Sink.Lines, (std::vector<std::string>{"one", "two"}));

    Options.DebugLevel = 0;
    Log.Write("zero", 0);
    Log.Write("one", 1);
    EXPECT_EQ(Sink.Lines.back(), "zero");
    EXPECT_EQ(Sink.Lines.size(), 3u);
}

// With no sink, writes and dumps still run and nothing reaches the recording sink.
TEST_F(LogTest, WithoutSinkLinesGoNowhere) {
    Log.SetSink(nullptr);
    Log.Write("lost", 1);
    Log.HexDump(std::vector<std::byte>(32));
    EXPECT_TRUE(Sink.Lines.empty());
}

TEST_F(LogTest, HexDumpOfBootSectorSizedBuffer) {
    Options.DebugLevel = 3;
    std::vector<std::byte> buffer(512);
    for (size_t i = 0; i < buffer.size(); ++i) {
        buffer[i] = static_cast<std::byte>(0x41 + i % 16);
    }
    Log.HexDump(buffer);

    // 512 bytes fill 32 rows of 16, between the header and the empty closing line.
    ASSERT_EQ(Sink.Lines.size(), 1u + 32u + 1u);
    EXPECT_EQ(Sink.Lines.front(), "Hexdump: ");
    EXPECT_EQ(Sink.Lines.back(), "");
    EXPECT_EQ(Sink.Lines[1],
              "0000h :  41 42 43 44 45 46 47 48 49 4A 4B 4C 4D 4E 4F 50  :  ABCDEFGHIJKLMNOP\n");
    // The last row starts at offset 31 × 16 = 496, written as 01F0h.
    EXPECT_EQ(Sink.Lines[32].substr(0, 10), "01F0h :  4");
}

TEST_F(LogTest, HexDumpAtDebugLevelTwoAddsNothing) {
    Options.DebugLevel = 2;
    // With DebugLevel 2 the dump adds nothing, while the dumps above run at level 3.
    Log.HexDump(std::vector<std::byte>(512));
    Log.Write("application started", 1);
    EXPECT_EQ(Sink.Lines, (std::vector<std::string>{"application started"}));
}

// Each byte fills one 16-byte row, so its cell shows sixteen times. Some control bytes such as
// 0x00 and 0x0A become '.', others get Unicode control pictures, and the listed high bytes match
// code page 1252, with the unassigned 0x81 as '.'.
TEST_F(LogTest, HexDumpCellPerByte) {
    struct TCase {
        uint8_t Byte;
        const char* Cell;
    };
    const TCase cases[] = {
        {0x00, "."}, {0x0A, "."},      {0x0B, "\u240B"}, {0x0D, "\u240D"}, {0x1F, "\u241F"},
        {0x20, " "}, {0x2E, "."},      {0x7E, "~"},      {0x7F, "\u2421"}, {0x80, "\u20AC"},
        {0x81, "."}, {0x9F, "\u0178"}, {0xA0, "\u00A0"}, {0xE9, "\u00E9"}, {0xFF, "\u00FF"},
    };
    for (const TCase& c : cases) {
        Sink.Lines.clear();
        Log.HexDump(std::vector<std::byte>(16, static_cast<std::byte>(c.Byte)));
        ASSERT_EQ(Sink.Lines.size(), 3u);
        std::string expected;
        for (int i = 0; i < 16; ++i) {
            expected += c.Cell;
        }
        EXPECT_EQ(Cells(Sink.Lines[1]), expected) << "byte " << int(c.Byte);
    }
}

TEST_F(LogTest, HexDumpRowsAreValidUtf8WithSixteenCells) {
    std::vector<std::byte> buffer(256);
    for (size_t i = 0; i < buffer.size(); ++i) {
        buffer[i] = static_cast<std::byte>(i);
    }
    Log.HexDump(buffer);
    ASSERT_EQ(Sink.Lines.size(), 18u);
    for (size_t row = 1; row <= 16; ++row) {
        const std::string cells = Cells(Sink.Lines[row]);
        size_t count = 0;
        for (size_t pos = 0; pos < cells.size(); ++count) {
            const auto lead = static_cast<unsigned char>(cells[pos]);
            // Cells use at most three-byte UTF-8 sequences, so leads from 0xE0 count as three
            // bytes; 0x80 to 0xC1 cannot start a valid sequence and give 0.
            const size_t length = lead < 0x80 ? 1 : lead >= 0xE0 ? 3 : lead >= 0xC2 ? 2 : 0;
            ASSERT_NE(length, 0u) << "row " << row;
            ASSERT_LE(pos + length, cells.size());
            for (size_t i = 1; i < length; ++i) {
                ASSERT_EQ(static_cast<unsigned char>(cells[pos + i]) & 0xC0, 0x80);
            }
            pos += length;
        }
        EXPECT_EQ(count, 16u) << "row " << row;
    }
}

TEST_F(LogTest, HexDumpPadsShortLastRow) {
    std::vector<std::byte> buffer(20, std::byte{0x41});
    Log.HexDump(buffer);
    ASSERT_EQ(Sink.Lines.size(), 4u);
    // The second row of the 20-byte buffer lacks 12 bytes, and each becomes three spaces, keeping
    // the cell column aligned with full rows.
    EXPECT_EQ(Sink.Lines[2], "0010h :  41 41 41 41" + std::string(12 * 3, ' ') + "  :  AAAA\n");
}

TEST(PlaceAtCorner, EachCornerOfTheScreen) {
    struct TCase {
        TPositions Position;
        TPoint Expected;
    };
    const TCase cases[] = {
        {TPositions::poTopLeft, {0, 0}},
        {TPositions::poBottomLeft, {0, 568}},
        {TPositions::poTopRight, {774, 0}},
        {TPositions::poBottomRight, {774, 568}},
    };
    for (const TCase& c : cases) {
        // A 250 × 200 box on a 1024 × 768 screen has its right edge at 1024 − 250 = 774 and its
        // bottom at 768 − 200 = 568.
        EXPECT_EQ(PlaceAtCorner(c.Position, 1024, 768, 250, 200), c.Expected);
    }
}

TEST(TDebugBoxState, DefaultsAndRightEdgeKeptWhenWidthChanges) {
    TDebugBoxState box;
    EXPECT_EQ(box.Caption, "Debug Box");
    EXPECT_EQ(box.Position, TPositions::poTopRight);
    EXPECT_FALSE(box.Visible);
    EXPECT_EQ(box.Width, 250);
    EXPECT_EQ(box.Height, 200);
    EXPECT_FALSE(box.TimeStamp);

    // At the top-right corner a 400-wide box starts at X = 624, so its right edge stays on the
    // screen edge.
    box.Width = 400;
    const TPoint at = box.Placement(1024, 768);
    EXPECT_EQ(at.X + box.Width, 1024);
    EXPECT_EQ(at.Y, 0);
}

TEST(TDebugBoxState, CollectsLinesAsSinkWithOptionalTimeOfDay) {
    TDebugBoxState box;
    TOptions options;
    TLog log(options);
    log.SetSink(&box);
    log.Write("application started", 1);
    box.TimeStamp = true;
    box.Add("stamped");
    log.SetSink(nullptr);

    ASSERT_EQ(box.Lines().size(), 2u);
    EXPECT_EQ(box.Lines()[0], "application started");
    EXPECT_TRUE(std::regex_match(box.Lines()[1], std::regex(R"(\d\d:\d\d:\d\d - stamped)")))
        << box.Lines()[1];
}

} // namespace
} // namespace tw::models

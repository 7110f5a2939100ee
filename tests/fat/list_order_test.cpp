// The order of list rows: folders first, numbers by value, dates by calendar day.
#include "fat/fat_directory.h"
#include "fat/list_order.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>

namespace tw {
namespace {

using devices::TListItem;

// Holds one folder and one file that rows point at through Data, so a row counts as a folder or a
// file by the object it names; the rows keep these addresses, so a TRows must outlive the rows it
// makes.
struct TRows {
    fat::TFATDirectory Folder;
    fat::TFATFile File;

    /// A row showing a folder or a file with the given caption and cells, and the values
    /// they stand for, as a listing makes them from an entry's fields ("DD.MM.YYYY hh:mm"
    /// is the FAT date of that day, "00.00.1980" the empty one).
    TListItem Row(bool folder, std::string caption, std::string size = "", std::string date = "",
                  std::string cluster = "") {
        TListItem item;
        item.Data = folder ? static_cast<devices::TCustomItem*>(&Folder) : &File;
        item.Caption = std::move(caption);
        // An empty cell gives key 0, so "empty size is 0" compares equal with a size of "0", while
        // the cell text stays as given.
        item.Keys.Size = size.empty() ? 0 : std::stoull(size);
        item.Keys.Cluster = cluster.empty() ? 0 : std::stoull(cluster);
        // Only a cell of at least ten characters sets Day; shorter ones leave the key the
        // TListItem starts with.
        if (date.size() >= 10) {
            const int day = std::stoi(date.substr(0, 2));
            const int month = std::stoi(date.substr(3, 2));
            const int year = std::stoi(date.substr(6, 4));
            // Packs the day as a FAT date: years since 1980 from bit 9 up, the month in bits 5 to
            // 8, the day in bits 0 to 4. For 31.12.1999 that is 19 << 9 | 12 << 5 | 31 = 10143,
            // and "00.00.1980" gives 0.
            item.Keys.Day =
                fat::CalendarDayKey(static_cast<uint16_t>((year - 1980) << 9 | month << 5 | day));
        }
        // Cells follow the columns after the caption: size at column 1, date at 2 and cluster at
        // 3, so SubItems[1] holds the date text.
        item.SubItems = {std::move(size), std::move(date), std::move(cluster), "", ""};
        return item;
    }
};

TEST(CompareListItems, OrdersByColumn) {
    TRows r;
    struct TCase {
        const char* What;
        TListItem A;
        TListItem B;
        int Column;
        int Expected;
    };
    // Folder rows sort ahead of file rows in any column, even column 0. "names by text" expects
    // "alpha" before "Beta", which a plain byte comparison would reverse because 'B' is below 'a'.
    // The impossible 29.02.2001 is expected to compare equal with a real day, as a missing date
    // does.
    const TCase cases[] = {
        {"folder before file", r.Row(true, "Z"), r.Row(false, "A", "1"), 1, -1},
        {"file after folder", r.Row(false, "A"), r.Row(true, "Z"), 0, 1},
        {"sizes by number", r.Row(false, "a", "9"), r.Row(false, "b", "10"), 1, -1},
        {"empty size is 0", r.Row(false, "a", ""), r.Row(false, "b", "0"), 1, 0},
        {"clusters by number", r.Row(false, "a", "", "", "100"), r.Row(false, "b", "", "", "20"), 3,
         1},
        {"year end before new year", r.Row(false, "a", "", "31.12.1999 23:59"),
         r.Row(false, "b", "", "01.01.2000 00:00"), 2, -1},
        {"same day, any time", r.Row(false, "a", "", "05.03.2004 23:59"),
         r.Row(false, "b", "", "05.03.2004 00:01"), 2, 0},
        {"no date is equal to all", r.Row(false, "a", "", "00.00.1980 00:00"),
         r.Row(false, "b", "", "05.03.2004 00:01"), 2, 0},
        {"29 February of a common year", r.Row(false, "a", "", "29.02.2001 00:00"),
         r.Row(false, "b", "", "01.01.1980 00:00"), 2, 0},
        {"29 February of a leap year", r.Row(false, "a", "", "29.02.2000 00:00"),
         r.Row(false, "b", "", "01.03.2000 00:00"), 2, -1},
        {"names by text", r.Row(false, "alpha"), r.Row(false, "Beta"), 0, -1},
    };
    for (const TCase& c : cases) {
        EXPECT_EQ(fat::CompareListItems(c.A, c.B, c.Column), c.Expected) << c.What;
    }
}

TEST(SortList, PutsFoldersFirstAndKeepsTheOrderOfEqualRows) {
    TRows r;
    devices::TListView list;
    list.SortColumn = 1;
    list.Items = {r.Row(false, "b", "10"), r.Row(true, "X"), r.Row(false, "a", "9"),
                  r.Row(false, "c", "10"), r.Row(true, "Y"), r.Row(false, "d", "100"),
                  r.Row(false, "e", "9")};
    fat::SortList(list);
    std::vector<std::string> captions;
    for (const TListItem& item : list.Items) {
        captions.push_back(item.Caption);
    }
    // Sorted by size: folders X and Y first, then 9, 10 and 100. a stays ahead of e and b ahead of
    // c, as in the input, so equal rows keep their order.
    EXPECT_EQ(captions, (std::vector<std::string>{"X", "Y", "a", "e", "b", "c", "d"}));
}

TEST(SortList, SortsDatesByCalendarDayAndSurvivesRowsWithoutADate) {
    // Rows without a date compare equal with every row, which is no strict weak order: the
    // sort must still end with every row once. Without such rows the days come in order.
    TRows r;
    const std::vector<std::string> dated = {
        "02.01.2000 10:00", "31.12.1999 08:00", "15.06.1995 12:00", "01.01.2000 00:00",
        "29.02.2004 00:00", "28.02.2004 23:59", "10.10.2010 10:10", "01.01.1980 00:00"};
    for (const bool withUndated : {false, true}) {
        SCOPED_TRACE(withUndated ? "with undated rows" : "dated rows only");
        devices::TListView list;
        list.SortColumn = 2;
        for (size_t i = 0; i < dated.size(); ++i) {
            list.Items.push_back(r.Row(false, std::to_string(i), "", dated[i]));
            // Adds an undated row after rows 0, 3 and 6, which makes 11 rows in all.
            if (withUndated && i % 3 == 0) {
                list.Items.push_back(
                    r.Row(false, "lost" + std::to_string(i), "", "00.00.1980 00:00"));
            }
        }
        const size_t rows = list.Items.size();
        fat::SortList(list);
        ASSERT_EQ(list.Items.size(), rows);
        std::vector<std::string> captions;
        std::vector<std::string> days;
        for (const TListItem& item : list.Items) {
            captions.push_back(item.Caption);
            const std::string& d = item.SubItems[1];
            // Turns DD.MM.YYYY into YYYYMMDD so that text order is calendar order: "31.12.1999
            // 08:00" becomes "19991231".
            days.push_back(d.substr(6, 4) + d.substr(3, 2) + d.substr(0, 2));
        }
        // Captions are unique. With the size check above, an adjacent duplicate after sorting is
        // the only trace a lost or doubled row can leave.
        std::sort(captions.begin(), captions.end());
        EXPECT_EQ(std::adjacent_find(captions.begin(), captions.end()), captions.end())
            << "a row lost or doubled";
        // Order is only checked without undated rows, because those compare equal with all the
        // others and leave no single right order.
        if (!withUndated) {
            EXPECT_TRUE(std::is_sorted(days.begin(), days.end()));
        }
    }
}

} // namespace
} // namespace tw

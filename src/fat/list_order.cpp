/*
 * Orders the rows of a FAT listing: folders come before files, then the sort column decides by
 * size, calendar day, cluster or name. CalendarDayKey turns a packed FAT date into a comparable
 * number, 0 when the date cannot exist. SortList runs CompareListItems in a stable sort and flips
 * its results for a descending sort.
 */
#include "fat/list_order.h"

#include "devices/custom_drive.h"
#include "diskio/shared_helpers.h"

#include <algorithm>
#include <vector>

namespace tw::fat {

namespace {

int Sign(int64_t v) {
    return v < 0 ? -1 : v > 0 ? 1 : 0;
}

template <typename T> int Order(T x, T y) {
    return x < y ? -1 : x > y ? 1 : 0;
}

const std::string& Cell(const devices::TListItem& item, int column) {
    return column == 0 ? item.Caption : item.SubItems[static_cast<size_t>(column - 1)];
}

/// Folders before files: -1, 1, or 0 for two of a kind.
int FoldersFirst(const devices::TListItem& item1, const devices::TListItem& item2) {
    const bool folder1 = item1.Data && item1.Data->IsDirectory();
    const bool folder2 = item2.Data && item2.Data->IsDirectory();
    return folder1 == folder2 ? 0 : folder1 ? -1 : 1;
}

} // namespace

// Bits 0-4 hold the day, 5-8 the month and 9-15 the years since 1980: year 45, month 1, day 1
// packs to 23073 and yields 20250101.
uint32_t CalendarDayKey(uint16_t date) {
    const uint32_t day = date & 31u;
    const uint32_t month = (date >> 5) & 15u;
    const uint32_t year = 1980u + (date >> 9);
    static constexpr uint32_t DaysInMonth[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // Month 0 or 13-15, or day 0, yields 0; February passes with 29 here, and the leap test below
    // rejects it in other years.
    if (month < 1 || month > 12 || day < 1 || day > DaysInMonth[month - 1]) {
        return 0;
    }
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    if (month == 2 && day == 29 && !leap) {
        return 0;
    }
    return year * 10000 + month * 100 + day;
}

int CompareListItems(const devices::TListItem& item1, const devices::TListItem& item2, int column) {
    if (const int folders = FoldersFirst(item1, item2); folders != 0) {
        return folders;
    }
    switch (column) {
    case 1:
        return Order(item1.Keys.Size, item2.Keys.Size);
    case 2:
        // A row without a day compares equal to every row here, so SortList compares the raw keys
        // for this column instead.
        if (item1.Keys.Day == 0 || item2.Keys.Day == 0) {
            return 0;
        }
        return Sign(int64_t{item1.Keys.Day} - item2.Keys.Day);
    case 3:
        return Order(item1.Keys.Cluster, item2.Keys.Cluster);
    case 0:
    case 4:
    case 5:
        return diskio::CompareNames(Cell(item1, column), Cell(item2, column));
    default:
        return 0;
    }
}

void SortList(devices::TListView& list) {
    const int column = list.SortColumn;
    const bool descending = list.SortDescending;
    auto compare = [column](const devices::TListItem& x, const devices::TListItem& y) {
        // Undated rows take the lowest day: every row then has a place, as a standard sort
        // needs.
        if (column == 2 && FoldersFirst(x, y) == 0) {
            return Order(x.Keys.Day, y.Keys.Day);
        }
        return CompareListItems(x, y, column);
    };
    std::stable_sort(list.Items.begin(), list.Items.end(),
                     [&](const devices::TListItem& x, const devices::TListItem& y) {
                         const int c = compare(x, y);
                         // Descending flips every result, the folder test included, so folders
                         // then follow files; rows that compare equal keep their current order.
                         return descending ? c > 0 : c < 0;
                     });
}

} // namespace tw::fat

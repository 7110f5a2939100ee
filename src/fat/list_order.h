#pragma once

#include "devices/view_model.h"

namespace tw::devices {
class TCustomItem;
} // namespace tw::devices

namespace tw::fat {

/// One list row for a child of a folder: caption, image, the cells of the five columns as
/// the one formatter writes them from the item's fields, and the values they show (Keys).
devices::TListItem MakeListItem(devices::TCustomItem& item);

/// The calendar day of a FAT date as yyyymmdd; 0 for no valid day (month 0, 30 February).
[[nodiscard]] uint32_t CalendarDayKey(uint16_t date);

/// Order of two rows by a column: folders first; sizes and clusters by number; dates by
/// calendar day (a row without a valid date compares equal with every row); other columns
/// by text.
int CompareListItems(const devices::TListItem& item1, const devices::TListItem& item2, int column);

/// Sorts the rows by the list's sort column and direction with a stable sort of their keys:
/// as CompareListItems orders them, but rows without a valid date come before the dated ones
/// (an order in which every row has its place).
void SortList(devices::TListView& list);

} // namespace tw::fat

/*
 * Keeps rows per list view in a vector of pairs, searched linearly by handle. rows_of adds an
 * empty entry on first use, so each handle appears once. cell and find_row only read, and treat an
 * unknown handle as holding nothing.
 */
#include "lists/list_rows.h"

#include "base/gbk_text.h"

namespace pravex {

std::vector<ListRow>& ListRowTable::rows_of(std::uintptr_t list_view) {
  for (auto& [view, rows] : entries_) {
    if (view == list_view) return rows;
  }
  // Adding a view can move every entry, so a reference from an earlier call must not be kept
  // across a call for a new view.
  return entries_.emplace_back(list_view, std::vector<ListRow>{}).second;
}

std::string ListRowTable::cell(std::uintptr_t list_view, std::size_t row, std::size_t column) const {
  for (const auto& [view, rows] : entries_) {
    if (view == list_view) return row < rows.size() && column < 3 ? rows[row][column] : std::string();
  }
  return {};
}

int ListRowTable::find_row(std::uintptr_t list_view, std::string_view text, std::size_t start, bool partial,
                           bool wrap) const {
  const std::vector<ListRow>* rows = nullptr;
  for (const auto& [view, held] : entries_) {
    if (view == list_view) rows = &held;
  }
  if (!rows || rows->empty()) return -1;
  const std::string wanted = upper_ascii(text);
  const std::size_t count = rows->size();
  // A start past the end begins at the top. row % count wraps, and without wrap the search stops
  // after the last row: with four rows and start 1, rows 1, 2, 3, 0 are tried.
  const std::size_t first = start < count ? start : 0;
  for (std::size_t step = 0; step < count; ++step) {
    const std::size_t row = first + step;
    if (row >= count && !wrap) break;
    const std::string name = upper_ascii((*rows)[row % count][0]);
    if (partial ? name.compare(0, wanted.size(), wanted) == 0 : name == wanted)
      return static_cast<int>(row % count);
  }
  return -1;
}

std::size_t whole_utf16_units(std::u16string_view text, std::size_t limit) {
  if (text.size() <= limit) return text.size();
  // A kept last unit that is a high surrogate would split a pair, so it is dropped: for "ab", an
  // emoji and "c" with limit 3, the result is 2.
  const bool cuts_pair = limit > 0 && text[limit - 1] >= 0xD800 && text[limit - 1] <= 0xDBFF;
  return cuts_pair ? limit - 1 : limit;
}

}  // namespace pravex

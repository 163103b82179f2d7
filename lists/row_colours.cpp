/*
 * Keeps, per list view number, a vector indexed by row, with entries found by linear search; set
 * grows a vector so index and row agree, filling gaps with zero records.
 */
#include "lists/row_colours.h"

#include <algorithm>

namespace pravex {

void RowColourTable::set(std::uintptr_t list_view, std::int32_t row, std::uint32_t text_colour,
                         std::uint32_t background_colour) {
  // Negative rows are ignored.
  if (row < 0) return;
  auto entry = std::find_if(entries_.begin(), entries_.end(),
                            [&](const Entry& e) { return e.list_view == list_view; });
  if (entry == entries_.end()) entry = entries_.insert(entries_.end(), Entry{list_view, {}});
  const auto needed = static_cast<std::size_t>(row) + 1;
  // Only grows: setting row 0 after row 2 keeps three records.
  if (entry->rows.size() < needed) entry->rows.resize(needed);
  entry->rows[static_cast<std::size_t>(row)] = RowColour{row, text_colour, background_colour, 1};
}

bool RowColourTable::clear(std::uintptr_t list_view) {
  const auto entry = std::find_if(entries_.begin(), entries_.end(),
                                  [&](const Entry& e) { return e.list_view == list_view; });
  if (entry == entries_.end()) return false;
  entries_.erase(entry);
  return true;
}

// The pointer lasts until a later set or clear changes entries_ or this vector.
const std::vector<RowColour>* RowColourTable::rows_of(std::uintptr_t list_view) const {
  for (const Entry& entry : entries_) {
    if (entry.list_view == list_view) return &entry.rows;
  }
  return nullptr;
}

}  // namespace pravex

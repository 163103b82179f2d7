#include "lists/list_rows.h"

namespace pravex {

std::vector<ListRow>& ListRowTable::rows_of(std::uintptr_t list_view) {
  for (auto& [view, rows] : entries_) {
    if (view == list_view) return rows;
  }
  return entries_.emplace_back(list_view, std::vector<ListRow>{}).second;
}

std::string ListRowTable::cell(std::uintptr_t list_view, std::size_t row, std::size_t column) const {
  for (const auto& [view, rows] : entries_) {
    if (view == list_view) return row < rows.size() && column < 3 ? rows[row][column] : std::string();
  }
  return {};
}

}  // namespace pravex

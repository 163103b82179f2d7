// The texts of list views whose rows the tool holds itself (owner-data list views): per list view,
// its rows of three cells. The view asks for the texts it draws; a fill of thousands of rows then
// costs the view nothing. Window handles are plain numbers so this builds without <windows.h>.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace pravex {

using ListRow = std::array<std::string, 3>;

class ListRowTable {
 public:
  // The list view's rows, made empty on first use.
  std::vector<ListRow>& rows_of(std::uintptr_t list_view);
  // The text of one cell; empty outside the rows and columns held.
  std::string cell(std::uintptr_t list_view, std::size_t row, std::size_t column) const;

 private:
  std::vector<std::pair<std::uintptr_t, std::vector<ListRow>>> entries_;
};

}  // namespace pravex

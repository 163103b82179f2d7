// The texts of list views whose rows the tool holds itself (owner-data list views): per list view,
// its rows of three cells. The view asks for the texts it draws; a fill of thousands of rows then
// costs the view nothing. Window handles are plain numbers so this builds without <windows.h>.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace pravex {

using ListRow = std::array<std::string, 3>;

// The longest start of UTF-16 text, at most limit units, that does not cut a surrogate pair, so a
// cell too narrow for its text shows as much of it as fits.
std::size_t whole_utf16_units(std::u16string_view text, std::size_t limit);

class ListRowTable {
 public:
  // The list view's rows, made empty on first use.
  std::vector<ListRow>& rows_of(std::uintptr_t list_view);
  // The text of one cell; empty outside the rows and columns held.
  std::string cell(std::uintptr_t list_view, std::size_t row, std::size_t column) const;
  // What a view asks when the user types in it: the first row from start whose first cell begins
  // with text (or equals it, without partial), ASCII letters compared without case, going on from
  // the top when wrap allows. -1 when there is none.
  int find_row(std::uintptr_t list_view, std::string_view text, std::size_t start, bool partial,
               bool wrap) const;

 private:
  std::vector<std::pair<std::uintptr_t, std::vector<ListRow>>> entries_;
};

}  // namespace pravex

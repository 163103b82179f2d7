// Row colours of list views: per list view, one record per row index, as the custom-draw handler
// reads them. Window handles are kept as plain numbers so this builds without <windows.h>.
#pragma once

#include <cstdint>
#include <vector>

namespace pravex {

struct RowColour {
  std::int32_t row = 0;
  std::uint32_t text_colour = 0;        // COLORREF 0x00BBGGRR
  std::uint32_t background_colour = 0;  // COLORREF
  std::uint32_t in_use = 0;             // 0: a gap that draws nothing
};

class RowColourTable {
 public:
  // Stores the colours of row (0 or more); rows below it that have none get records not in use.
  void set(std::uintptr_t list_view, std::int32_t row, std::uint32_t text_colour,
           std::uint32_t background_colour);
  // Forgets every row of the list view; false when it had none.
  bool clear(std::uintptr_t list_view);
  // The list view's records by row index; null when it has no entry.
  const std::vector<RowColour>* rows_of(std::uintptr_t list_view) const;

 private:
  struct Entry {
    std::uintptr_t list_view;
    std::vector<RowColour> rows;
  };
  std::vector<Entry> entries_;
};

}  // namespace pravex

// Owner-data list views whose rows the tool holds (see list_rows.h): the rows, and the answer to
// the view's requests for the texts it draws, given in the window that receives its notifications.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "lists/list_rows.h"

namespace pravex {

// The rows of the list view. The first call for a list view makes its parent answer the view's
// text requests (its window procedure is replaced, for good).
std::vector<ListRow>& held_rows(HWND list_view);
std::string held_cell(HWND list_view, int row, int column);

LRESULT CALLBACK list_rows_window_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
// Fills in the text of an LVN_GETDISPINFOA (or W) for a list view with held rows; false for any
// other notification, which then goes on to the previous procedure.
bool answer_display_info(LPARAM lparam);
// Answers an LVN_ODFINDITEMA (or W) of a list view with held rows with the row found, -1 for none;
// false for any other notification.
bool answer_find_item(LPARAM lparam, LRESULT& row);

}  // namespace pravex

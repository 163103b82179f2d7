// The open-file dialog of the "…" button. It keeps the last confirmed file name between uses, so a
// cancelled dialog gives the earlier choice again.
#pragma once

#include <windows.h>

#include "intake/file_intake.h"

namespace pravex {

class OpenFileDialog {
 public:
  // Shows the dialog modal to `owner`, starting in the user's desktop folder, and returns the kept
  // file name: the one just confirmed, or the earlier one (empty before any choice) when cancelled.
  IntakeName choose(HWND owner);

  const IntakeName& kept_name() const { return kept_; }

 private:
  IntakeName kept_;
};

}  // namespace pravex

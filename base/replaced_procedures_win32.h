// Window procedures replaced once per window and never put back, each with the procedure it had:
// the replacement passes on what it does not handle, so several can stand in a chain.
#pragma once

#include <windows.h>

#include <utility>
#include <vector>

namespace pravex {

class ReplacedProcedures {
 public:
  explicit ReplacedProcedures(WNDPROC replacement) : replacement_(replacement) {}

  // The procedure the window had before ours; null when ours was never put in.
  WNDPROC previous(HWND window) const {
    for (const auto& [replaced, procedure] : replaced_) {
      if (replaced == window) return procedure;
    }
    return nullptr;
  }

  void replace_once(HWND window) {
    if (!window || previous(window)) return;
    const auto procedure = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(replacement_)));
    replaced_.emplace_back(window, procedure);
  }

 private:
  WNDPROC replacement_;
  std::vector<std::pair<HWND, WNDPROC>> replaced_;
};

}  // namespace pravex

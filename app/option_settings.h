// How the option boxes and the compatibility list map to the settings file, and the rule that
// orders the start-up restore with the user's own clicks.
#pragma once

#include <array>
#include <set>
#include <string>
#include <string_view>

#include "app/control_ids.h"

namespace pravex {

struct OptionKey {
  int control_id;
  const char* key;
};

// In the order the restore reads them.
inline constexpr std::array<OptionKey, 7> kOptionKeys = {{
    {ids::kDepBox, "数据"},
    {ids::kAdminBox, "管理"},
    {ids::kNoScalingBox, "缩放"},
    {ids::kCompatBox, "兼容"},
    {ids::kRunBox, "自动"},
    {ids::kNoNetworkBox, "连网"},
    {ids::kCompatList, "选项"},
}};

// The settings key of a control; null for a control that is not saved.
const char* option_key(int control_id);

// Stored texts: "真" ticked, "假" unticked; only exactly "真" reads back as ticked.
std::string check_value_text(bool ticked);
bool ticked_from_text(std::string_view value);
// The list's selection as stored; an empty or unreadable text selects entry 0, a number past the
// int range none (-1).
int selection_from_text(std::string_view value);

// The restore runs beside the GUI: a control the user has already changed keeps the user's state.
class RestoreGate {
 public:
  void user_changed(int control_id) { changed_.insert(control_id); }
  bool restore_may_set(int control_id) const { return changed_.count(control_id) == 0; }

 private:
  std::set<int> changed_;
};

}  // namespace pravex

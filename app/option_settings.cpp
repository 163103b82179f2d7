#include "app/option_settings.h"

#include "base/gbk_text.h"

namespace pravex {

const char* option_key(int control_id) {
  for (const OptionKey& option : kOptionKeys) {
    if (option.control_id == control_id) return option.key;
  }
  return nullptr;
}

std::string check_value_text(bool ticked) { return ticked ? "真" : "假"; }

bool ticked_from_text(std::string_view value) { return value == "真"; }

int selection_from_text(std::string_view value) { return static_cast<int>(text_to_integer(value)); }

}  // namespace pravex

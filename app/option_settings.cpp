#include "app/option_settings.h"

#include <limits>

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

// A number past the int range would wrap round to some entry of the list; it selects none instead.
int selection_from_text(std::string_view value) {
  const long long number = text_to_integer(value);
  if (number < std::numeric_limits<int>::min() || number > std::numeric_limits<int>::max()) return -1;
  return static_cast<int>(number);
}

}  // namespace pravex

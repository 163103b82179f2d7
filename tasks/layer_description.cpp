/*
 * Turns a stored compatibility layer string into the Chinese phrases a list shows, and splits a
 * full registry key path into a root number and a sub-key. split_at_spaces feeds both describe
 * functions; describe_layer_tokens adds what describe_layer_string skips.
 */
#include "tasks/layer_description.h"

#include <algorithm>
#include <array>

#include "base/gbk_text.h"

namespace pravex {

namespace {

struct TokenPhrase {
  const char* token;
  const char* phrase;
};

// This order, not the order of the stored tokens, is the output order. Each phrase carries its own
// trailing space.
constexpr std::array kTokenPhrases = {
    TokenPhrase{"RUNASADMIN", "管理权限 "},       TokenPhrase{"HIGHDPIAWARE", "禁止缩放 "},
    TokenPhrase{"WIN95", "兼容windows95 "},       TokenPhrase{"WIN98", "兼容windows98 "},
    TokenPhrase{"WIN2000", "兼容windows2000 "},   TokenPhrase{"WINXPSP2", "兼容windowsXPsp2 "},
    TokenPhrase{"WINXPSP3", "兼容windowsXPsp3 "}, TokenPhrase{"VISTARTM", "兼容windowsVista "},
    TokenPhrase{"WIN7RTM", "兼容windows7 "},      TokenPhrase{"WIN8RTM", "兼容windows8 "},
};

struct RootName {
  const char* name;
  int root;
};

// These numbers match kCurrentUserRoot, kLocalMachineRoot and kUsersRoot in layer_string.h, and
// the reader passes them to root_key.
constexpr std::array kRootNames = {
    RootName{"HKEY_CLASSES_ROOT", 1}, RootName{"HKEY_CURRENT_USER", 3},   RootName{"HKEY_LOCAL_MACHINE", 4},
    RootName{"HKEY_USERS", 5},        RootName{"HKEY_CURRENT_CONFIG", 2},
};

}  // namespace

std::vector<std::string_view> split_at_spaces(std::string_view text) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  while (true) {
    const std::size_t found = text.find(' ', start);
    if (found == std::string_view::npos) break;
    parts.push_back(text.substr(start, found - start));
    start = found + 1;
  }
  // Text after the last space is kept only when it is non-empty: "A " gives {"A"}, and "" gives
  // nothing because start 0 is not below size 0.
  if (start < text.size()) parts.push_back(text.substr(start));
  return parts;
}

std::string describe_layer_string(std::string_view layer_string) {
  const auto parts = split_at_spaces(layer_string);
  std::string description;
  for (const TokenPhrase& entry : kTokenPhrases) {
    for (const std::string_view part : parts) {
      if (part == entry.token) description += entry.phrase;
    }
  }
  return description;
}

std::string describe_layer_tokens(std::string_view layer_string) {
  std::string description = describe_layer_string(layer_string);
  for (const std::string_view part : split_at_spaces(layer_string)) {
    const bool known = std::any_of(kTokenPhrases.begin(), kTokenPhrases.end(),
                                   [&](const TokenPhrase& entry) { return part == entry.token; });
    // Empty parts from doubled spaces and the "~" marker are skipped. Unknown tokens keep their
    // spelling and order and follow all the known phrases.
    if (!known && !part.empty() && part != "~") description.append(part).append(" ");
  }
  return description;
}

KeyPath split_key_path(std::string_view full_path) {
  const std::size_t backslash = full_path.find('\\');
  if (backslash == std::string_view::npos) return {};
  // Only the root name is upper-cased; the sub-key keeps its case.
  const std::string name = upper_ascii(full_path.substr(0, backslash));
  for (const RootName& root : kRootNames) {
    if (name == root.name) return {root.root, std::string(full_path.substr(backslash + 1))};
  }
  return {};
}

}  // namespace pravex

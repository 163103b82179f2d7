#include "intake/file_intake.h"

#include "base/gbk_text.h"

namespace pravex {

namespace {

bool ends_with(std::string_view text, std::string_view tail) {
  return text.size() >= tail.size() && text.substr(text.size() - tail.size()) == tail;
}

}  // namespace

bool is_shortcut_name(std::string_view text) { return ends_with(text, "lnk"); }

std::string shortcut_file_name(std::string_view path) {
  // A lone lead byte at the end would take the appended dot into its character: no file name then.
  if (!is_well_formed_gbk(path)) return {};
  // The dot is never a GBK trail byte, so the last four bytes are whole characters when it is there.
  if (path.size() >= 4 && upper_ascii(path.substr(path.size() - 4)) == ".LNK") return std::string(path);
  return std::string(path) + ".lnk";
}

std::optional<ShortcutTarget> shortcut_target(std::string_view target, std::string_view arguments) {
  // A lone lead byte at the end would take the next byte of any text it is joined to.
  if (!is_well_formed_gbk(target) || !is_well_formed_gbk(arguments)) return std::nullopt;
  return ShortcutTarget{std::string(target), std::string(arguments)};
}

std::string dialog_filter_text(std::string_view bar_separated) {
  std::string filter;
  for (std::size_t pos = 0; pos < bar_separated.size(); ++pos) {
    const char c = bar_separated[pos];
    if (is_gbk_lead_byte(static_cast<unsigned char>(c)) && pos + 1 < bar_separated.size()) {
      filter += c;
      filter += bar_separated[++pos];
    } else {
      filter += c == '|' ? '\0' : c;
    }
  }
  filter += '\0';
  filter += '\0';
  return filter;
}

void take_in_files(const std::vector<IntakeName>& names,
                   const std::function<void(const std::string&)>& take_in_file,
                   const std::function<void(const std::string&)>& refuse) {
  for (const auto& name : names) {
    if (name.wide.empty() && name.ansi.empty()) continue;
    if (name.exact) {
      take_in_file(name.ansi);
    } else {
      refuse(kUnrepresentableNameText);
    }
  }
}

DropRoute choose_drop_route(std::optional<unsigned long> own_level,
                            std::optional<unsigned long> shell_level) {
  if (own_level && shell_level && *shell_level < *own_level) return DropRoute::ShellMessages;
  return DropRoute::Ole;
}

}  // namespace pravex

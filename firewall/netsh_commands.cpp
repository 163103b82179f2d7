#include "firewall/netsh_commands.h"

#include "base/gbk_text.h"

namespace pravex {

namespace {

// Byte offset of the last character of a GBK text, stepping over double-byte characters whole so
// that a trail byte 0x5C is never taken for a backslash.
std::size_t last_char_offset(std::string_view text) {
  std::size_t pos = 0;
  std::size_t last = 0;
  while (pos < text.size()) {
    last = pos;
    const bool two_bytes = is_gbk_lead_byte(static_cast<unsigned char>(text[pos])) && pos + 1 < text.size();
    pos += two_bytes ? 2 : 1;
  }
  return last;
}

bool ends_with_backslash(std::string_view text) {
  if (text.empty()) return false;
  const std::size_t last = last_char_offset(text);
  return last == text.size() - 1 && text[last] == '\\';
}

std::string quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

}  // namespace

std::string rule_name_from_product(std::string_view product_name) { return remove_blanks(product_name); }

std::string netsh_rule_name(std::string_view rule_name) {
  // '"' (0x22) is never a GBK trail byte, so dropping it bytewise keeps every character whole.
  std::string name;
  for (char c : rule_name) {
    if (c != '"') name += c;
  }
  while (ends_with_backslash(name)) name.pop_back();
  return name;
}

std::string add_rule_command(std::string_view rule_name, std::string_view program_path) {
  if (program_path.empty() || program_path.find('"') != std::string_view::npos ||
      ends_with_backslash(program_path)) {
    return {};
  }
  return "netsh advfirewall firewall add rule name=" + quoted(netsh_rule_name(rule_name)) +
         "  dir=out  program=" + quoted(program_path) + "  action=block";
}

std::string delete_rule_command(std::string_view rule_name) {
  return "netsh advfirewall firewall delete rule name=" + quoted(netsh_rule_name(rule_name)) + "  dir=out";
}

std::string firewall_service_command(bool start) {
  return start ? "cmd /c net start mpssvc" : "cmd /c net stop mpssvc";
}

}  // namespace pravex

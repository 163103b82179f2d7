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

// A value ending in a lone GBK lead byte would take its closing quote into that character, and
// netsh would then read the rest of the line as further arguments: such values are never sent.
bool is_sendable(std::string_view text) { return is_well_formed_gbk(text); }

std::string rule_command(std::string_view verb, std::string_view rule_name) {
  if (!is_sendable(rule_name)) return {};
  return "netsh advfirewall firewall " + std::string(verb) +
         " rule name=" + quoted(netsh_rule_name(rule_name)) + "  dir=out";
}

bool is_sendable_path(std::string_view path) {
  return !path.empty() && path.find('"') == std::string_view::npos && !ends_with_backslash(path) &&
         is_sendable(path);
}

bool is_dropped_from_names(unsigned char c) { return c < 0x20 || c == 0x7F || c == '|' || c == '"'; }

bool ends_with_blank(std::string_view text) {
  if (text.empty()) return false;
  const std::size_t last = last_char_offset(text);
  return blank_length_at(text, last) == text.size() - last;
}

}  // namespace

std::string clean_rule_name(std::string_view name) {
  std::string cleaned;
  std::size_t pos = 0;
  while (pos < name.size()) {
    const unsigned char c = static_cast<unsigned char>(name[pos]);
    // A lead byte takes its trail byte with it: a trail byte may be 0x7C, which is no '|' there.
    if (is_gbk_lead_byte(c) && pos + 1 < name.size() &&
        is_gbk_trail_byte(static_cast<unsigned char>(name[pos + 1]))) {
      cleaned.append(name.substr(pos, 2));
      pos += 2;
      continue;
    }
    if (!is_dropped_from_names(c)) cleaned += static_cast<char>(c);
    ++pos;
  }
  for (;;) {
    if (ends_with_backslash(cleaned)) {
      cleaned.pop_back();
    } else if (ends_with_blank(cleaned)) {
      cleaned.erase(last_char_offset(cleaned));
    } else {
      return cleaned;
    }
  }
}

std::string rule_name_from_product(std::string_view product_name) { return remove_blanks(product_name); }

std::string rule_name_for(std::string_view product_name, std::string_view program_path) {
  const std::string from_product = clean_rule_name(rule_name_from_product(product_name));
  if (!from_product.empty()) return from_product;
  std::string_view file_name = program_path.substr(file_name_start(program_path));
  const std::size_t dot = file_name.rfind('.');  // '.' is never a GBK trail byte
  if (dot != std::string_view::npos && dot > 0) file_name = file_name.substr(0, dot);
  return clean_rule_name(remove_blanks(file_name));
}

bool is_every_rule_name(std::string_view rule_name) {
  std::string letters;
  for (char c : netsh_rule_name(rule_name)) {
    if (c != ' ' && c != '\t' && c != '\r' && c != '\n' && c != '\v' && c != '\f') letters += c;
  }
  return upper_ascii(remove_blanks(letters)) == "ALL";
}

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
  if (!is_sendable_path(program_path) || !is_sendable(rule_name)) return {};
  return "netsh advfirewall firewall add rule name=" + quoted(netsh_rule_name(rule_name)) +
         "  dir=out  program=" + quoted(program_path) + "  action=block";
}

std::string delete_rule_command(std::string_view rule_name) { return rule_command("delete", rule_name); }

std::string delete_program_rule_command(std::string_view rule_name, std::string_view program_path) {
  const std::string command = delete_rule_command(rule_name);
  if (command.empty() || !is_sendable_path(program_path)) return {};
  return command + "  program=" + quoted(program_path);
}

std::string query_rule_command(std::string_view rule_name) { return rule_command("show", rule_name); }

}  // namespace pravex

/*
 * Keeps the text and placement rules for the tray icon and the popups apart from any window.
 * cut_gbk trims GBK text to a byte limit without splitting a character, and tray_tooltip builds
 * its text and then cuts it that way. centred_origin places one rectangle in the middle of
 * another, and is_web_address accepts only an http or https address free of blanks, quotes, angle
 * brackets, backticks and control bytes.
 */
#include "app/presence_texts.h"

#include "base/gbk_text.h"

namespace pravex {

std::string cut_gbk(std::string_view text, std::size_t max_bytes) {
  std::size_t end = 0;
  while (end < text.size()) {
    // A lead byte counts as two only when a byte follows it. For "文字" with max 3, the first pair
    // ends at 2, and the second would end at 4, so the cut is at 2.
    const bool pair = is_gbk_lead_byte(static_cast<unsigned char>(text[end])) && end + 1 < text.size();
    const std::size_t next = end + (pair ? 2 : 1);
    if (next > max_bytes) break;
    end = next;
  }
  return std::string(text.substr(0, end));
}

std::string tray_tooltip(std::string_view contact) {
  std::string tip = "文件名:Pravex";
  if (!contact.empty()) tip.append("\r\n作者QQ:").append(contact);
  return cut_gbk(tip, kTrayTooltipMaxBytes);
}

Origin centred_origin(int main_left, int main_top, int main_width, int main_height, int own_width, int own_height) {
  const double x = main_left + main_width / 2.0 - own_width / 2.0;
  const double y = main_top + main_height / 2.0 - own_height / 2.0;
  // Casting truncates toward zero, so a y of -184.5 becomes -184, not -185.
  return {static_cast<int>(x), static_cast<int>(y)};
}

namespace {

// Only ASCII A–Z in the text is folded, so the prefix must be written in lower case.
bool starts_with_ignoring_case(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    char c = text[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != prefix[i]) return false;
  }
  return true;
}

}  // namespace

bool is_web_address(std::string_view address) {
  std::size_t scheme = 0;
  if (starts_with_ignoring_case(address, "https://")) scheme = 8;
  if (starts_with_ignoring_case(address, "http://")) scheme = 7;
  if (scheme == 0 || address.size() == scheme) return false;
  for (char c : address) {
    const auto byte = static_cast<unsigned char>(c);
    // Every byte is checked, the scheme's included.
    if (byte <= 0x20 || byte == 0x7F || c == '"' || c == '\'' || c == '<' || c == '>' || c == '`') return false;
  }
  return true;
}

}  // namespace pravex

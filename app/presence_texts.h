// The small rules behind the tray icon, the donation window and the help item, kept apart from
// the windows so they are tested on their own.
#pragma once

#include <string>
#include <string_view>

namespace pravex {

// The most a notification-area tooltip holds, its ending zero not counted.
constexpr std::size_t kTrayTooltipMaxBytes = 63;

// "文件名:Pravex", and with a contact "\r\n作者QQ:" and the contact after it; cut to 63 bytes,
// never inside a double-byte character.
std::string tray_tooltip(std::string_view contact);

// `text` cut to at most `max_bytes` bytes, never inside a double-byte GBK character.
std::string cut_gbk(std::string_view text, std::size_t max_bytes);

struct Origin {
  int x, y;
};

// Where a window of own_width x own_height goes to stand in the middle of the given window:
// computed in floating point, truncated toward zero.
Origin centred_origin(int main_left, int main_top, int main_width, int main_height, int own_width, int own_height);

// True for an http or https address that can be handed to the shell as it is: no blanks,
// quotes or control characters.
bool is_web_address(std::string_view address);

}  // namespace pravex

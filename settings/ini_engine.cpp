#include "settings/ini_engine.h"

#include <vector>

#include "base/gbk_text.h"

namespace pravex {

namespace {

constexpr std::string_view kLineEnd = "\r\n";

// One line of the text: [start, end) is its content, next is where the following line starts.
struct Line {
  std::size_t start;
  std::size_t end;
  std::size_t next;
};

// A 0 or 0x1A byte ends what the reader sees; 0x1A is the old end-of-text mark.
std::size_t readable_length(std::string_view text) {
  const std::size_t end = text.find_first_of(std::string_view("\0\x1A", 2));
  return end == std::string_view::npos ? text.size() : end;
}

// A line ends at LF; a CR right before it belongs to the line end. A lone CR stays in the line.
std::optional<Line> line_at(std::string_view text, std::size_t pos) {
  if (pos >= text.size()) return std::nullopt;
  const std::size_t lf = text.find('\n', pos);
  if (lf == std::string_view::npos) return Line{pos, text.size(), text.size()};
  const std::size_t end = (lf > pos && text[lf - 1] == '\r') ? lf - 1 : lf;
  return Line{pos, end, lf + 1};
}

std::string_view content(std::string_view text, const Line& line) {
  return text.substr(line.start, line.end - line.start);
}

// Character by character, so that a GBK trail byte is never taken for the ASCII byte it equals.
std::optional<std::size_t> last_char_start(std::string_view text) {
  std::optional<std::size_t> last;
  for (std::size_t pos = 0; pos < text.size();) {
    last = pos;
    pos += (is_gbk_lead_byte(static_cast<unsigned char>(text[pos])) && pos + 1 < text.size()) ? 2 : 1;
  }
  return last;
}

bool ends_with_char(std::string_view text, char c) {
  const auto last = last_char_start(text);
  return last && *last == text.size() - 1 && text[*last] == c;
}

bool is_section_line(std::string_view line) {
  const std::string trimmed = trim_blanks(line);
  return !trimmed.empty() && trimmed.front() == '[' && ends_with_char(trimmed, ']');
}

// Cuts at every "="; empty pieces inside stay, an empty last piece is dropped.
std::vector<std::string_view> split_at_equals(std::string_view line) {
  std::vector<std::string_view> pieces;
  std::size_t pos = 0;
  for (std::size_t eq; (eq = line.find('=', pos)) != std::string_view::npos; pos = eq + 1) {
    pieces.push_back(line.substr(pos, eq - pos));
  }
  pieces.push_back(line.substr(pos));
  if (pieces.back().empty()) pieces.pop_back();
  return pieces;
}

// The start of the first line after the section line, when the section is there.
std::optional<std::size_t> find_section_body(std::string_view text, std::string_view section) {
  const std::string wanted = upper_ascii("[" + std::string(section) + "]");
  for (auto line = line_at(text, 0); line; line = line_at(text, line->next)) {
    if (upper_ascii(content(text, *line)) == wanted) return line->next;
  }
  return std::nullopt;
}

bool key_matches(std::string_view first_piece, std::string_view key) {
  return trim_blanks(first_piece) == key;
}

// Text with [pos, pos + removed) of the readable part replaced by `inserted`. A line put at the
// end of a last line that lacks its line end gets one first, so the two lines stay apart.
std::string spliced(std::string_view text, std::size_t readable, std::size_t pos, std::size_t removed,
                    std::string_view inserted) {
  std::string out(text.substr(0, pos));
  if (pos > 0 && text[pos - 1] != '\n') out += kLineEnd;
  out += inserted;
  out += text.substr(pos + removed, readable - pos - removed);
  out += text.substr(readable);
  return out;
}

// A line break or an end byte would split the line or hide the rest of the file; an "=" in the
// key or the value gives a line that the reader cannot return; a lone GBK lead byte would take the
// "]", "=" or line end written after it into its character.
bool is_writable_piece(std::string_view piece, bool allow_equals) {
  if (trim_blanks(piece).empty() || !is_well_formed_gbk(piece)) return false;
  if (piece.find_first_of(std::string_view("\r\n\0\x1A", 4)) != std::string_view::npos) return false;
  return allow_equals || piece.find('=') == std::string_view::npos;
}

// The reader compares the trimmed first piece with the key and takes a line that begins with "["
// and ends with "]" for a section line: a key with blanks around it, or one that begins with "[",
// could not be found again, and every later save would add another line for it.
bool is_findable_key(std::string_view key) { return trim_blanks(key) == key && key.front() != '['; }

}  // namespace

std::string ini_read_text(std::string_view plain, std::string_view section, std::string_view key,
                          std::string_view default_text) {
  const std::string_view text = plain.substr(0, readable_length(plain));
  const auto body = find_section_body(text, section);
  if (!body) return std::string(default_text);
  for (auto line = line_at(text, *body); line; line = line_at(text, line->next)) {
    const std::string_view row = content(text, *line);
    if (is_section_line(row)) break;
    if (row.find('=') == std::string_view::npos) continue;
    const auto pieces = split_at_equals(row);
    if (pieces.size() == 2 && key_matches(pieces[0], key)) return std::string(pieces[1]);
  }
  return std::string(default_text);
}

std::optional<std::string> ini_write_text(std::string_view plain, std::string_view section,
                                          std::string_view key, std::string_view value) {
  if (!is_writable_piece(section, true) || !is_writable_piece(key, false) || !is_findable_key(key) ||
      !is_writable_piece(value, false)) {
    return std::nullopt;
  }
  const std::size_t readable = readable_length(plain);
  const std::string_view text = plain.substr(0, readable);
  const std::string key_line = std::string(key) + "=" + std::string(value) + std::string(kLineEnd);
  const auto body = find_section_body(text, section);
  if (!body) {
    const std::string section_line = "[" + std::string(section) + "]" + std::string(kLineEnd);
    return spliced(plain, readable, readable, 0, section_line + key_line);
  }
  for (auto line = line_at(text, *body); line; line = line_at(text, line->next)) {
    const std::string_view row = content(text, *line);
    if (is_section_line(row)) return spliced(plain, readable, line->start, 0, key_line);
    if (row.find('=') == std::string_view::npos) continue;
    const auto pieces = split_at_equals(row);
    if (pieces.size() >= 2 && key_matches(pieces[0], key)) {
      // Exactly this line and its own line end go, whether that is CR LF, a lone LF or none.
      const std::string rewritten = std::string(pieces[0]) + "=" + std::string(value) + std::string(kLineEnd);
      return spliced(plain, readable, line->start, line->next - line->start, rewritten);
    }
  }
  return spliced(plain, readable, readable, 0, key_line);
}

bool has_backslash(std::string_view text) {
  for (std::size_t pos = 0; pos < text.size();) {
    if (text[pos] == '\\') return true;
    pos += (is_gbk_lead_byte(static_cast<unsigned char>(text[pos])) && pos + 1 < text.size()) ? 2 : 1;
  }
  return false;
}

std::string windows_relative_path(const std::string& file, std::string_view windows_directory) {
  if (has_backslash(file)) return file;
  // A folder ending in a lone lead byte would swallow the separator: no path rather than another one.
  if (!is_well_formed_gbk(windows_directory) || !is_well_formed_gbk(file)) return {};
  return trim_blanks(windows_directory) + "\\" + file;
}

std::string settings_path_in(std::string_view documents_folder) {
  const std::string name = "配置.ini";
  // A folder that is not well-formed GBK names no real folder: it counts as unknown.
  if (documents_folder.empty() || !is_well_formed_gbk(documents_folder)) return name;
  std::string path(documents_folder);
  if (!ends_with_char(path, '\\')) path += "\\";
  return path + name;
}

}  // namespace pravex

#include "sysinfo/desktop_user.h"

#include <cctype>
#include <cstddef>

namespace pravex {
namespace {

// A SID's revision, authority and up to 15 sub-authorities.
constexpr std::size_t kMostSidNumbers = 17;
// A sub-authority is a 32-bit number; an authority may take up to 48 bits (15 digits).
constexpr std::size_t kLongestSidNumber = 15;

bool is_digit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }

char upper(char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); }

bool same_sid(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (upper(a[i]) != upper(b[i])) return false;
  }
  return true;
}

}  // namespace

bool is_well_formed_sid(const std::string& text) {
  if (text.size() < 2 || upper(text[0]) != 'S' || text[1] != '-') return false;
  std::size_t numbers = 0;
  std::size_t digits = 0;
  for (std::size_t i = 2; i <= text.size(); ++i) {
    if (i == text.size() || text[i] == '-') {
      if (digits == 0) return false;
      ++numbers;
      digits = 0;
    } else if (is_digit(text[i]) && digits < kLongestSidNumber) {
      ++digits;
    } else {
      return false;
    }
  }
  // At least a revision, an authority and one sub-authority.
  return numbers >= 3 && numbers <= kMostSidNumbers;
}

UserHive choose_user_hive(const std::optional<std::string>& desktop_user_sid,
                          const std::optional<std::string>& own_user_sid) {
  if (!desktop_user_sid || !own_user_sid) return {};
  if (!is_well_formed_sid(*desktop_user_sid) || !is_well_formed_sid(*own_user_sid)) return {};
  if (same_sid(*desktop_user_sid, *own_user_sid)) return {};
  return {false, *desktop_user_sid};
}

std::string user_key_path(const UserHive& hive, const std::string& path) {
  if (hive.own_user) return path;
  return hive.sid + "\\" + path;
}

}  // namespace pravex

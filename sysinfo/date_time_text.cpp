/*
 * Turns OLE Automation moments into calendar fields and back with whole-day arithmetic, and
 * renders them through picture patterns. date_time_patterns picks a date pattern and a time
 * pattern from the style table by style and fields. format_with_patterns renders each pattern
 * longer than two bytes through a PictureRenderer, and date_time_text joins both parts and removes
 * the blanks. render_date_picture and render_time_picture are the renderer's own reading of the
 * picture letters, and both use render_picture for the scan.
 */
#include "sysinfo/date_time_text.h"

#include <array>
#include <cmath>

#include "base/gbk_text.h"

namespace pravex {

namespace {

// Holds one row per style: the full date with its trailing space, the full time, and the shorter
// patterns that fields 2, 4 and 5 pick.
struct StyleRow {
  const char* full_date;
  const char* month_day;
  const char* full_time;
  const char* hour_minute;
  const char* minute_second;
};

// clang-format off
constexpr std::array<StyleRow, 4> kPatterns = {{
  {"yyyy年MM月dd日 ", "MM月dd日", "hh时mm分ss秒", "hh时mm分", "mm分ss秒"},
  {"yyyy-MM-dd ",     "MM-dd",    "hh:mm:ss",     "hh:mm",    "mm:ss"},
  {"yyyy/MM/dd ",     "MM/dd",    "hh/mm/ss",     "hh/mm",    "mm/ss"},
  {"yyyyMMdd",        "MMdd",     "hhmmss",       "hhmm",     "mmss"},
}};
// clang-format on

// The conversion's range: 1 January 100 to 31 December 9999.
constexpr double kFirstMoment = -657434.0;
// This bound is exclusive: civil_time_of accepts only moments below it.
constexpr double kLastMoment = 2958466.0;
constexpr long long kSecondsPerDay = 86400;
// This is the value days_from_civil gives for 30 December 1899, the moment's day zero.
constexpr long long kDaysFrom1970To1899_12_30 = -25569;

// Days since 1 January 1970 of a proleptic Gregorian date, and back (H. Hinnant's algorithms).
long long days_from_civil(long long y, int m, int d) {
  // Years are counted from March, so the leap day falls at the end of the year. For 1 January
  // 1970: y becomes 1969, era 4, yoe 369, doy 306, doe 135080, and 4*146097 + 135080 - 719468 = 0.
  y -= m <= 2;
  const long long era = (y >= 0 ? y : y - 399) / 400;
  const long long yoe = y - era * 400;
  const long long doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const long long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

void civil_from_days(long long z, CivilTime& out) {
  // Works as the inverse of days_from_civil. Months come out counted from March (mp 0 is March),
  // hence mp + 3 or mp - 9, and January and February belong to the next year.
  z += 719468;
  const long long era = (z >= 0 ? z : z - 146096) / 146097;
  const long long doe = z - era * 146097;
  const long long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const long long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const long long mp = (5 * doy + 2) / 153;
  out.day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  out.month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  out.year = static_cast<int>(yoe + era * 400 + (out.month <= 2));
}

std::string number_text(int value, std::size_t letters, bool is_year) {
  if (is_year) {
    // With one letter the year gives its last two digits unpadded (2009 gives "9"). Two letters
    // give them padded ("09"), and three or more give the whole year.
    if (letters == 1) return std::to_string(value % 100);
    if (letters == 2) {
      const int two = value % 100;
      return (two < 10 ? "0" : "") + std::to_string(two);
    }
    return std::to_string(value);
  }
  const std::string digits = std::to_string(value);
  // For the other fields a doubled letter pads a single digit to two (5 gives "05"); one letter
  // leaves the number as it is.
  return letters >= 2 && digits.size() < 2 ? "0" + digits : digits;
}

// Copies the pattern, replacing each run of one picture letter by value_of(letter, run length);
// value_of answers nothing for a letter that is no picture letter here.
template <typename ValueOf>
std::string render_picture(std::string_view pattern, ValueOf value_of) {
  std::string out;
  std::size_t pos = 0;
  while (pos < pattern.size()) {
    const unsigned char c = static_cast<unsigned char>(pattern[pos]);
    // A lead byte is copied together with the byte after it, so a trail byte that equals a picture
    // letter is never read as one. A lead byte at the very end falls through as a single byte.
    if (is_gbk_lead_byte(c) && pos + 1 < pattern.size()) {
      out.append(pattern.substr(pos, 2));
      pos += 2;
      continue;
    }
    std::size_t run = 1;
    while (pos + run < pattern.size() && pattern[pos + run] == pattern[pos]) ++run;
    // "ddd" is one run of three and renders the day. When value_of declines, only one byte is
    // copied and the scan restarts at the next byte with a shorter run.
    if (const std::optional<std::string> value = value_of(pattern[pos], run)) {
      out += *value;
      pos += run;
    } else {
      out += pattern[pos];
      ++pos;
    }
  }
  return out;
}

}  // namespace

Moment moment_of(const CivilTime& time) {
  const long long days = days_from_civil(time.year, time.month, time.day) - kDaysFrom1970To1899_12_30;
  const double fraction = (time.hour * 3600.0 + time.minute * 60.0 + time.second) / kSecondsPerDay;
  // Before day zero the fraction is subtracted, matching how civil_time_of reads it back: 29
  // December 1899 06:00 gives days -1 and the moment -1.25.
  return days >= 0 ? static_cast<double>(days) + fraction : static_cast<double>(days) - fraction;
}

std::optional<CivilTime> civil_time_of(Moment moment) {
  // The lower end is included and the upper end excluded.
  if (!(moment >= kFirstMoment && moment < kLastMoment)) return std::nullopt;  // NaN fails too
  // Before 1899-12-30 the whole days count back while the fraction still counts forward.
  const double whole = std::trunc(moment);
  long long days = static_cast<long long>(whole);
  // The fraction is taken positive and rounded to whole seconds; 86399.6 s rounds to 86400, which
  // the next lines carry into the following day.
  long long seconds = std::llround(std::fabs(moment - whole) * kSecondsPerDay);
  if (seconds >= kSecondsPerDay) {
    seconds -= kSecondsPerDay;
    ++days;
  }
  CivilTime time;
  civil_from_days(days + kDaysFrom1970To1899_12_30, time);
  time.hour = static_cast<int>(seconds / 3600);
  time.minute = static_cast<int>(seconds / 60 % 60);
  time.second = static_cast<int>(seconds % 60);
  return time;
}

DateTimePatterns date_time_patterns(int style, int fields, bool clock_24) {
  // A style outside 0 to 3 uses row 0.
  const StyleRow& row = kPatterns[style >= 0 && style <= 3 ? style : 0];
  DateTimePatterns patterns;
  // Fields 3 to 5 show no date and fields 1 and 2 no time. Every other value, in range or not,
  // keeps the full date and the full time.
  patterns.date = fields >= 3 && fields <= 5 ? "" : row.full_date;
  patterns.time = fields == 1 || fields == 2 ? "" : row.full_time;
  switch (fields) {
    // Fields 1 shows the full date alone, so its trailing space is trimmed.
    case 1: patterns.date = trim_blanks(patterns.date); break;
    case 2: patterns.date = row.month_day; break;
    case 4: patterns.time = row.hour_minute; break;
    case 5: patterns.time = row.minute_second; break;
    default: break;
  }
  if (clock_24) {
    for (std::size_t at = patterns.time.find("hh"); at != std::string::npos;
         at = patterns.time.find("hh", at + 2)) {
      patterns.time.replace(at, 2, "HH");
    }
  }
  return patterns;
}

std::string format_with_patterns(PictureRenderer& renderer, Moment moment, const std::string& date_pattern,
                                 const std::string& time_pattern) {
  const std::optional<CivilTime> time = renderer.civil_time(moment);
  if (!time) return {};
  // A pattern of two bytes or less gives no part: "dd" alone renders nothing, though "ddd" renders
  // the day.
  const std::string date_part = date_pattern.size() > 2 ? renderer.render_date(*time, date_pattern) : "";
  const std::string time_part = time_pattern.size() > 2 ? renderer.render_time(*time, time_pattern) : "";
  return date_part + time_part;
}

std::string date_time_text(PictureRenderer& renderer, Moment moment, int style, int fields) {
  const DateTimePatterns patterns = date_time_patterns(style, fields, renderer.uses_24_hour_clock());
  // The full date's trailing space separates the two parts in format_with_patterns. remove_blanks
  // then takes it out, so style 1 gives "2021-01-2613:45:12".
  return remove_blanks(format_with_patterns(renderer, moment, patterns.date, patterns.time));
}

std::string render_date_picture(std::string_view pattern, const CivilTime& time) {
  return render_picture(pattern, [&time](char letter, std::size_t run) -> std::optional<std::string> {
    switch (letter) {
      case 'y': return number_text(time.year, run, true);
      case 'M': return number_text(time.month, run, false);
      case 'd': return number_text(time.day, run, false);
      default: return std::nullopt;
    }
  });
}

std::string render_time_picture(std::string_view pattern, const CivilTime& time) {
  return render_picture(pattern, [&time](char letter, std::size_t run) -> std::optional<std::string> {
    switch (letter) {
      case 'H': return number_text(time.hour, run, false);
      // Hours 0 and 12 both read as 12, and 13 reads as 1.
      case 'h': return number_text(time.hour % 12 == 0 ? 12 : time.hour % 12, run, false);
      case 'm': return number_text(time.minute, run, false);
      case 's': return number_text(time.second, run, false);
      default: return std::nullopt;
    }
  });
}

}  // namespace pravex

// Date and time texts: the pattern table, the choice of patterns by style and fields, and the
// steps that render a moment through a picture renderer and strip every blank from the result.
// The system's formatters are one renderer (Win32 side); our own picture renderer is the other.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace pravex {

// A moment: days since 30 December 1899, the time of day as the fraction (an OLE Automation date).
using Moment = double;

// A moment taken apart, as VariantTimeToSystemTime gives it.
struct CivilTime {
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
};

// Days since 30 December 1899 for a calendar date (proleptic Gregorian).
Moment moment_of(const CivilTime& time);

// The moment taken apart to the nearest second; nothing outside the years 100 to 9999 (the range the
// system's conversion accepts) or for a value that is not a number.
std::optional<CivilTime> civil_time_of(Moment moment);

struct DateTimePatterns {
  std::string date;
  std::string time;
};

// Style 0 to 3 picks the row of the pattern table (any other counts as 0); fields 0 to 5 picks what
// is shown (any other counts as 0). With a 24-hour clock every "hh" of the time pattern is "HH".
DateTimePatterns date_time_patterns(int style, int fields, bool clock_24);

// What turns patterns into text: the system's formatters, or ours.
class PictureRenderer {
 public:
  virtual ~PictureRenderer() = default;
  virtual std::optional<CivilTime> civil_time(Moment moment) = 0;
  virtual std::string render_date(const CivilTime& time, const std::string& pattern) = 0;
  virtual std::string render_time(const CivilTime& time, const std::string& pattern) = 0;
  virtual bool uses_24_hour_clock() = 0;
};

// The date part then the time part; a pattern of 2 bytes or less gives no part, and a moment that
// cannot be taken apart gives the empty text.
std::string format_with_patterns(PictureRenderer& renderer, Moment moment, const std::string& date_pattern,
                                 const std::string& time_pattern);

// The moment in the chosen style and fields, with every blank removed.
std::string date_time_text(PictureRenderer& renderer, Moment moment, int style, int fields);

// Our own reading of the picture letters, for systems without the Windows formatters: yyyy (and yy,
// y) year, MM (M) month, dd (d) day, HH (H) hour 0-23, hh (h) hour 1-12, mm (m) minute, ss (s) second;
// a doubled letter pads to two digits. Every other byte, double-byte characters whole, is copied.
std::string render_date_picture(std::string_view pattern, const CivilTime& time);
std::string render_time_picture(std::string_view pattern, const CivilTime& time);

class OwnPictureRenderer : public PictureRenderer {
 public:
  explicit OwnPictureRenderer(bool clock_24) : clock_24_(clock_24) {}
  std::optional<CivilTime> civil_time(Moment moment) override { return civil_time_of(moment); }
  std::string render_date(const CivilTime& time, const std::string& pattern) override {
    return render_date_picture(pattern, time);
  }
  std::string render_time(const CivilTime& time, const std::string& pattern) override {
    return render_time_picture(pattern, time);
  }
  bool uses_24_hour_clock() override { return clock_24_; }

 private:
  bool clock_24_;
};

}  // namespace pravex

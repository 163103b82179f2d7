// Date and time texts rendered by the system's own formatters in the user's locale.
#pragma once

#include <optional>
#include <string>

#include "sysinfo/date_time_text.h"

namespace pravex {

// LOCALE_ITIME of the user's locale is "1".
bool locale_uses_24_hour_clock();

// The date part (GetDateFormatA) then the time part (GetTimeFormatA) of the moment.
std::string format_with_patterns(Moment moment, const std::string& date_pattern,
                                 const std::string& time_pattern);

// The moment (the current local time, to the whole second, when none is given) in the style and fields
// of the pattern table, with every blank removed.
std::string date_time_text(std::optional<Moment> moment = std::nullopt, int style = 0, int fields = 0);

// GetDateFormatA, GetTimeFormatA and VariantTimeToSystemTime behind the renderer interface.
class SystemPictureRenderer : public PictureRenderer {
 public:
  std::optional<CivilTime> civil_time(Moment moment) override;
  std::string render_date(const CivilTime& time, const std::string& pattern) override;
  std::string render_time(const CivilTime& time, const std::string& pattern) override;
  bool uses_24_hour_clock() override { return locale_uses_24_hour_clock(); }
};

}  // namespace pravex

/*
 * The Windows side of the date and time texts. SystemPictureRenderer takes moments apart with
 * VariantTimeToSystemTime and renders patterns with GetDateFormatA and GetTimeFormatA for locale
 * 0. The wrappers without a renderer argument build a SystemPictureRenderer for each call, and
 * date_time_text uses the current local time when no moment is given.
 */
#include "sysinfo/date_time_text_win32.h"

#include <windows.h>
// oleauto.h needs the types of windows.h
#include <oleauto.h>

#include "base/gbk_text.h"

namespace pravex {

namespace {

constexpr int kFormatBuffer = 50;

SYSTEMTIME system_time_of(const CivilTime& time) {
  SYSTEMTIME system = {};
  system.wYear = static_cast<WORD>(time.year);
  system.wMonth = static_cast<WORD>(time.month);
  system.wDay = static_cast<WORD>(time.day);
  system.wHour = static_cast<WORD>(time.hour);
  system.wMinute = static_cast<WORD>(time.minute);
  system.wSecond = static_cast<WORD>(time.second);
  return system;
}

// The formatter's text, or nothing when it failed: only the characters it reports are taken, so a
// failure never reads past the buffer.
template <typename Format>
std::string formatted(Format format) {
  char buffer[kFormatBuffer];
  // The formatters return the count including the terminating null, or 0 on failure, so written -
  // 1 drops the null.
  const int written = format(buffer, kFormatBuffer);
  if (written <= 0) return {};
  return std::string(buffer, static_cast<std::size_t>(written - 1));
}

Moment current_moment() {
  SYSTEMTIME now = {};
  ::GetLocalTime(&now);
  now.wMilliseconds = 0;
  double moment = 0;
  ::SystemTimeToVariantTime(&now, &moment);
  return moment;
}

}  // namespace

bool locale_uses_24_hour_clock() {
  // The buffer is prefilled with spaces, not nulls; strnlen keeps the view within the four bytes
  // even when no terminating null is there.
  char value[4] = {' ', ' ', ' ', ' '};
  ::GetLocaleInfoA(0, LOCALE_ITIME, value, sizeof value);
  // LOCALE_ITIME holds "1" for a 24-hour clock.
  return text_to_integer(std::string_view(value, ::strnlen(value, sizeof value))) == 1;
}

std::optional<CivilTime> SystemPictureRenderer::civil_time(Moment moment) {
  SYSTEMTIME system = {};
  // Any result but 1 counts as failure, including a moment outside the conversion's range.
  if (::VariantTimeToSystemTime(moment, &system) != 1) return std::nullopt;
  return CivilTime{system.wYear, system.wMonth, system.wDay, system.wHour, system.wMinute, system.wSecond};
}

std::string SystemPictureRenderer::render_date(const CivilTime& time, const std::string& pattern) {
  const SYSTEMTIME system = system_time_of(time);
  return formatted(
      [&](char* buffer, int size) { return ::GetDateFormatA(0, 0, &system, pattern.c_str(), buffer, size); });
}

std::string SystemPictureRenderer::render_time(const CivilTime& time, const std::string& pattern) {
  const SYSTEMTIME system = system_time_of(time);
  return formatted(
      [&](char* buffer, int size) { return ::GetTimeFormatA(0, 0, &system, pattern.c_str(), buffer, size); });
}

std::string format_with_patterns(Moment moment, const std::string& date_pattern,
                                 const std::string& time_pattern) {
  SystemPictureRenderer renderer;
  return format_with_patterns(renderer, moment, date_pattern, time_pattern);
}

std::string date_time_text(std::optional<Moment> moment, int style, int fields) {
  SystemPictureRenderer renderer;
  // Without a moment, the current local time is used.
  return date_time_text(renderer, moment ? *moment : current_moment(), style, fields);
}

}  // namespace pravex

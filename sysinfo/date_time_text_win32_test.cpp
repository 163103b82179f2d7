#include "sysinfo/date_time_text_win32.h"

#include <gtest/gtest.h>
#include <windows.h>

namespace pravex {
namespace {

// 26 January 2021, 13:45:12.
constexpr Moment kMoment = 44222.0 + (13 * 3600 + 45 * 60 + 12) / 86400.0;

// The test environment runs in zh_CN, whose clock is the 24-hour one.
TEST(SystemDateTimeText, LocaleUsesTheTwentyFourHourClock) {
  ASSERT_EQ(::GetACP(), 936u);
  EXPECT_TRUE(locale_uses_24_hour_clock());
}

TEST(SystemDateTimeText, WholeTableThroughTheSystemFormatters) {
  const char* const table[6][4] = {
      {"2021年01月26日13时45分12秒", "2021-01-2613:45:12", "2021/01/2613/45/12", "20210126134512"},
      {"2021年01月26日", "2021-01-26", "2021/01/26", "20210126"},
      {"01月26日", "01-26", "01/26", "0126"},
      {"13时45分12秒", "13:45:12", "13/45/12", "134512"},
      {"13时45分", "13:45", "13/45", "1345"},
      {"45分12秒", "45:12", "45/12", "4512"},
  };
  for (int fields = 0; fields < 6; ++fields) {
    for (int style = 0; style < 4; ++style) {
      EXPECT_EQ(date_time_text(kMoment, style, fields), table[fields][style])
          << "style " << style << " fields " << fields;
    }
  }
  EXPECT_EQ(date_time_text(kMoment, 9, -1), "2021年01月26日13时45分12秒");
}

TEST(SystemDateTimeText, TwelveHourPatternReadsTheHourAs01) {
  EXPECT_EQ(format_with_patterns(kMoment, "", "hh时mm分"), "01时45分");
  EXPECT_EQ(format_with_patterns(kMoment, "yyyy/MM/dd ", "hh:mm:ss"), "2021/01/26 01:45:12");
}

TEST(SystemDateTimeText, RejectedMomentGivesTheEmptyText) {
  EXPECT_EQ(date_time_text(-700000.0), "");
  EXPECT_EQ(format_with_patterns(3000000.0, "yyyy", "HH:mm"), "");
}

TEST(SystemDateTimeText, CurrentTimeHasTheFullFormAndNoBlank) {
  SYSTEMTIME before = {};
  ::GetLocalTime(&before);
  const std::string text = date_time_text();
  SYSTEMTIME after = {};
  ::GetLocalTime(&after);
  // yyyy年MM月dd日HH时mm分ss秒: 4 bytes and eleven two-byte parts.
  ASSERT_EQ(text.size(), 26u) << text;
  EXPECT_EQ(text.find(' '), std::string::npos);
  char expected_year[8];
  std::snprintf(expected_year, sizeof expected_year, "%04u", before.wYear);
  char later_year[8];
  std::snprintf(later_year, sizeof later_year, "%04u", after.wYear);
  EXPECT_TRUE(text.compare(0, 4, expected_year) == 0 || text.compare(0, 4, later_year) == 0) << text;
  EXPECT_EQ(text.substr(4, 2), "年");
  EXPECT_EQ(text.substr(24, 2), "秒");
}

}  // namespace
}  // namespace pravex

/*
 * Tests the date and time texts through OwnPictureRenderer, so they run without the system's
 * formatters: every style and fields pair, the 12-hour clock, out-of-range arguments, rejected
 * moments, the choice of patterns, the taking apart of moments and the picture letters.
 */
#include "sysinfo/date_time_text.h"

#include <gtest/gtest.h>

#include <cmath>

namespace pravex {
namespace {

// 26 January 2021, 13:45:12, written out as the day count the system uses.
constexpr Moment kMoment = 44222.0 + (13 * 3600 + 45 * 60 + 12) / 86400.0;

// Fields 0 to 5 (rows) by style 0 to 3 (columns), on a 24-hour locale.
const char* const kTable[6][4] = {
    {"2021年01月26日13时45分12秒", "2021-01-2613:45:12", "2021/01/2613/45/12", "20210126134512"},
    {"2021年01月26日", "2021-01-26", "2021/01/26", "20210126"},
    {"01月26日", "01-26", "01/26", "0126"},
    {"13时45分12秒", "13:45:12", "13/45/12", "134512"},
    {"13时45分", "13:45", "13/45", "1345"},
    {"45分12秒", "45:12", "45/12", "4512"},
};

// Style and fields index kTable directly.
TEST(DateTimeText, WholeTableOnA24HourLocale) {
  OwnPictureRenderer renderer(true);
  for (int fields = 0; fields < 6; ++fields) {
    for (int style = 0; style < 4; ++style) {
      EXPECT_EQ(date_time_text(renderer, kMoment, style, fields), kTable[fields][style])
          << "style " << style << " fields " << fields;
    }
  }
}

// 13:45 reads as hour 1, which the doubled h pads to "01".
TEST(DateTimeText, TwelveHourLocaleReadsTheHourAs01) {
  OwnPictureRenderer renderer(false);
  EXPECT_EQ(date_time_text(renderer, kMoment, 0, 0), "2021年01月26日01时45分12秒");
  EXPECT_EQ(date_time_text(renderer, kMoment, 1, 4), "01:45");
  EXPECT_EQ(date_time_text(renderer, kMoment, 3, 3), "014512");
  // Minute and second hold no hour, so the clock changes nothing.
  EXPECT_EQ(date_time_text(renderer, kMoment, 0, 5), "45分12秒");
  // Midnight and noon are 12 on the 12-hour clock.
  EXPECT_EQ(date_time_text(renderer, 44222.0, 1, 4), "12:00");
  // Hour 0 at 44222.0 and hour 12 at 44222.5 both become 12.
  EXPECT_EQ(date_time_text(renderer, 44222.5, 1, 4), "12:00");
}

TEST(DateTimeText, OutOfRangeStylesAndFieldsRenderAsZero) {
  OwnPictureRenderer renderer(true);
  // Every style outside 0 to 3 takes row 0, whatever the fields.
  for (int style : {-1, 4, 9, -100, 1000}) {
    EXPECT_EQ(date_time_text(renderer, kMoment, style, 0), "2021年01月26日13时45分12秒") << style;
    EXPECT_EQ(date_time_text(renderer, kMoment, style, 2), "01月26日") << style;
  }
  for (int fields : {-1, 6, 7, 100}) {
    EXPECT_EQ(date_time_text(renderer, kMoment, 1, fields), "2021-01-2613:45:12") << fields;
  }
  // Both values are out of range, so the text uses row 0 with the full date and time.
  EXPECT_EQ(date_time_text(renderer, kMoment, 9, -1), "2021年01月26日13时45分12秒");
}

TEST(DateTimeText, NoBlankAnywhereInTheResult) {
  for (bool clock_24 : {true, false}) {
    OwnPictureRenderer renderer(clock_24);
    // Each range goes one value past both ends, so out-of-range arguments are held to the same
    // rules.
    for (int style = -1; style <= 4; ++style) {
      for (int fields = -1; fields <= 6; ++fields) {
        const std::string text = date_time_text(renderer, kMoment, style, fields);
        // Every combination falls back to some pattern, so none may give an empty text.
        EXPECT_FALSE(text.empty());
        EXPECT_EQ(text.find(' '), std::string::npos) << text;
        EXPECT_EQ(text.find("\xA1\xA1"), std::string::npos) << text;
      }
    }
  }
}

TEST(DateTimeText, MomentTheConversionRejectsGivesTheEmptyText) {
  OwnPictureRenderer renderer(true);
  // -657435.0 is one day below the first accepted moment, and 2958466.0 is the excluded upper end.
  // NaN fails every comparison.
  for (Moment moment : {-657435.0, 2958466.0, 1e300, -1e300, std::nan("")}) {
    EXPECT_EQ(date_time_text(renderer, moment, 0, 0), "") << moment;
  }
}

TEST(DateTimePatterns, ChoiceByStyleFieldsAndClock) {
  const struct {
    int style, fields;
    bool clock_24;
    const char* date;
    const char* time;
  } cases[] = {
      {0, 0, false, "yyyy年MM月dd日 ", "hh时mm分ss秒"},
      {0, 0, true, "yyyy年MM月dd日 ", "HH时mm分ss秒"},
      {1, 1, true, "yyyy-MM-dd", ""},  // the trailing space is trimmed
      {2, 2, true, "MM/dd", ""},
      {3, 3, false, "", "hhmmss"},
      {1, 4, true, "", "HH:mm"},
      {0, 5, true, "", "mm分ss秒"},
      {9, 7, false, "yyyy年MM月dd日 ", "hh时mm分ss秒"},
  };
  // The case {9, 7} has both values out of range and gets row 0's full patterns. Fields 1 loses
  // the trailing space, as its expected date shows.
  for (const auto& c : cases) {
    const DateTimePatterns patterns = date_time_patterns(c.style, c.fields, c.clock_24);
    EXPECT_EQ(patterns.date, c.date) << c.style << "/" << c.fields;
    EXPECT_EQ(patterns.time, c.time) << c.style << "/" << c.fields;
  }
}

TEST(FormatWithPatterns, PatternsOfTwoBytesOrLessGiveNoPart) {
  OwnPictureRenderer renderer(true);
  // format_with_patterns removes no blank, so the date pattern's trailing space remains.
  EXPECT_EQ(format_with_patterns(renderer, kMoment, "yyyy-MM-dd ", "HH:mm"), "2021-01-26 13:45");
  // Both patterns are two bytes long, so neither part is rendered.
  EXPECT_EQ(format_with_patterns(renderer, kMoment, "dd", "HH"), "");
  EXPECT_EQ(format_with_patterns(renderer, kMoment, "ddd", ""), "26");  // a run of three is still the day
  // "H:m" is three bytes long and renders, while the empty date pattern gives no date part.
  EXPECT_EQ(format_with_patterns(renderer, kMoment, "", "H:m"), "13:45");
  // Below the first accepted moment the text is empty whatever the patterns.
  EXPECT_EQ(format_with_patterns(renderer, -657435.0, "yyyy", "HH:mm"), "");
}

TEST(CivilTime, TakesMomentsApartToTheSecond) {
  const struct {
    Moment moment;
    CivilTime time;
  } cases[] = {
      {kMoment, {2021, 1, 26, 13, 45, 12}},
      {0.0, {1899, 12, 30, 0, 0, 0}},
      {2.0, {1900, 1, 1, 0, 0, 0}},
      {-1.25, {1899, 12, 29, 6, 0, 0}},  // whole days back, the fraction forward
      {36526.0, {2000, 1, 1, 0, 0, 0}},
      {36585.0, {2000, 2, 29, 0, 0, 0}},
      {2958465.0 + 86399.0 / 86400.0, {9999, 12, 31, 23, 59, 59}},
      {-657434.0, {100, 1, 1, 0, 0, 0}},
      {44222.0 + 86399.6 / 86400.0, {2021, 1, 27, 0, 0, 0}},  // rounds into the next day
  };
  // -1.25 is day -1 with six hours counted forward, and 36585.0 is the leap day of 2000. The last
  // case rounds 86399.6 seconds up into the next day.
  for (const auto& c : cases) {
    const std::optional<CivilTime> time = civil_time_of(c.moment);
    ASSERT_TRUE(time) << c.moment;
    EXPECT_EQ(time->year, c.time.year) << c.moment;
    EXPECT_EQ(time->month, c.time.month) << c.moment;
    EXPECT_EQ(time->day, c.time.day) << c.moment;
    EXPECT_EQ(time->hour, c.time.hour) << c.moment;
    EXPECT_EQ(time->minute, c.time.minute) << c.moment;
    EXPECT_EQ(time->second, c.time.second) << c.moment;
  }
  // These two lines check both branches of moment_of, for a positive and a negative day count.
  EXPECT_DOUBLE_EQ(moment_of({2021, 1, 26, 13, 45, 12}), kMoment);
  EXPECT_DOUBLE_EQ(moment_of({1899, 12, 29, 6, 0, 0}), -1.25);
}

TEST(PictureRenderer, LettersCountsAndLiterals) {
  const CivilTime time{2009, 3, 7, 20, 5, 9};
  EXPECT_EQ(render_date_picture("yyyy年M月d日", time), "2009年3月7日");
  EXPECT_EQ(render_date_picture("yy/MM/dd", time), "09/03/07");
  // 'H' and 'm' are no date letters, so each of their bytes is copied.
  EXPECT_EQ(render_date_picture("HH:mm", time), "HH:mm");  // time letters mean nothing to the date
  // Single letters do not pad, and hour 20 reads as 8.
  EXPECT_EQ(render_time_picture("h:m:s", time), "8:5:9");
  EXPECT_EQ(render_time_picture("hh时mm分ss秒", time), "08时05分09秒");
  // The time renderer copies the 'y' bytes unchanged.
  EXPECT_EQ(render_time_picture("HH yyyy", time), "20 yyyy");
  // A trail byte that reads as a letter ("\x81h") belongs to its character and is copied.
  EXPECT_EQ(render_time_picture("\x81hh", time), "\x81h8");
}

}  // namespace
}  // namespace pravex

#include "platform/fixed_time.h"

#include <gtest/gtest.h>

#include <ctime>

#include "driver/file_names.h"

namespace ma85 {
namespace {

TEST(FixedTime, WholeNumbersOfSecondsUpToTheLastFourDigitYear) {
  struct Case {
    const char* value;
    const char* date;  // the heading's date, or null when the value is refused
  };
  const Case cases[] = {
      {"0", "Thu Jan  1 1970 00:00"},
      {"1797930300", "Tue Dec 22 2026 09:05"},
      {"951782400", "Tue Feb 29 2000 00:00"},     // a leap day of a year divisible by 400
      {"4107542400", "Mon Mar  1 2100 00:00"},    // 2100 is not a leap year
      {"253402300799", "Fri Dec 31 9999 23:59"},  // the last second of year 9999
      {"000000000000000000000000060", "Thu Jan  1 1970 00:01"},
      {"253402300800", nullptr},
      {"99999999999999999999", nullptr},  // beyond every integer type
      {"67768036191676799", nullptr},
      {"-1", nullptr},
      {"+5", nullptr},
      {" 5", nullptr},
      {"5 ", nullptr},
      {"1.5", nullptr},
      {"soon", nullptr},
  };
  for (const Case& c : cases) {
    const FixedTime fixed = readFixedTime(c.value);
    if (c.date == nullptr) {
      EXPECT_FALSE(fixed.given) << c.value;
      EXPECT_EQ(fixed.problem, std::string("SOURCE_DATE_EPOCH: '") + c.value +
                                   "' is not a whole number of seconds from 0 to 253402300799");
      continue;
    }
    EXPECT_TRUE(fixed.given) << c.value;
    EXPECT_EQ(fixed.problem, "") << c.value;
    EXPECT_EQ(makeDateText(utcTime(fixed.seconds)), c.date) << c.value;
  }
  // Not set, or set to nothing: the clock's own time.
  EXPECT_FALSE(readFixedTime(nullptr).given);
  EXPECT_EQ(readFixedTime(nullptr).problem, "");
  EXPECT_FALSE(readFixedTime("").given);
  EXPECT_EQ(readFixedTime("").problem, "");
}

TEST(FixedTime, EveryDayAgreesWithTheSystemCalendar) {
  // One time a day for 70 years from 1970, and days around the end of year 9999.
  auto agrees = [](long long seconds) {
    const std::time_t t = static_cast<std::time_t>(seconds);
    std::tm tm{};
    ASSERT_NE(gmtime_r(&t, &tm), nullptr);
    const LocalTime ours = utcTime(seconds);
    const LocalTime system{tm.tm_wday,        tm.tm_mday, tm.tm_mon + 1,
                           tm.tm_year + 1900, tm.tm_hour, tm.tm_min};
    ASSERT_EQ(makeDateText(ours), makeDateText(system)) << seconds;
  };
  for (long long day = 0; day < 70 * 366; ++day) agrees(day * 86400 + (day * 7919) % 86400);
  for (long long s = kLatestFixedTime - 400LL * 86400; s <= kLatestFixedTime; s += 86399) agrees(s);
}

}  // namespace
}  // namespace ma85

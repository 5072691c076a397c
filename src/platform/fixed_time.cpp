/*
 * Checks the text of a fixed build time and converts seconds to a UTC date by integer arithmetic
 * alone.
 */
#include "platform/fixed_time.h"

namespace ma85 {

FixedTime readFixedTime(const char* value) {
  FixedTime fixed;
  if (value == nullptr || *value == '\0') return fixed;
  long long seconds = 0;
  bool good = true;
  for (const char* c = value; *c != '\0' && good; ++c) {
    good = *c >= '0' && *c <= '9';
    if (good) seconds = seconds * 10 + (*c - '0');
    // Testing the limit after each digit stops a long value before the next multiplication could
    // overflow.
    good = good && seconds <= kLatestFixedTime;
  }
  if (!good) {
    fixed.problem = "SOURCE_DATE_EPOCH: '" + std::string(value) +
                    "' is not a whole number of seconds from 0 to " +
                    std::to_string(kLatestFixedTime);
    return fixed;
  }
  fixed.given = true;
  fixed.seconds = seconds;
  return fixed;
}

LocalTime utcTime(long long seconds) {
  const long long days = seconds / 86400;
  const long long inDay = seconds % 86400;
  LocalTime t;
  // Sunday is 0, so day 0 gives 4.
  t.weekday = static_cast<int>((days + 4) % 7);  // 1 January 1970 was a Thursday
  t.hour = static_cast<int>(inDay / 3600);
  t.minute = static_cast<int>(inDay / 60 % 60);
  // The civil date of a day count, in eras of 400 years that start on 1 March.
  const long long z = days + 719468;
  // An era of 400 years always has 146097 days, so the leap year pattern repeats exactly.
  const long long era = z / 146097;
  const long long dayOfEra = z - era * 146097;
  const long long yearOfEra =
      (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
  const long long dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
  const long long shifted = (5 * dayOfYear + 2) / 153;  // 0 for March .. 11 for February
  t.day = static_cast<int>(dayOfYear - (153 * shifted + 2) / 5 + 1);
  t.month = static_cast<int>(shifted < 10 ? shifted + 3 : shifted - 9);
  // January and February belong to the shifted year begun the March before, hence the added 1. Day
  // 0 gives era 4, yearOfEra 369, dayOfYear 306 and shifted 10, which is 1 January 1970.
  t.year = static_cast<int>(yearOfEra + era * 400 + (t.month <= 2 ? 1 : 0));
  return t;
}

}  // namespace ma85

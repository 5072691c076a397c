// The time of a reproducible build: SOURCE_DATE_EPOCH, seconds since 1970 in UTC.
#pragma once

#include <string>

#include "platform/platform.h"

namespace ma85 {

/// The latest time SOURCE_DATE_EPOCH may name: Fri Dec 31 9999 23:59:59 UTC, the last one whose
/// year has four digits.
inline constexpr long long kLatestFixedTime = 253402300799;

struct FixedTime {
  bool given = false;  // the variable holds a time
  long long seconds = 0;
  std::string problem;  // why its value is refused; empty when it is good or not set
};

/// Reads the value of SOURCE_DATE_EPOCH (null when it is not set). An empty value counts as not
/// set; any other value must be a whole number of seconds from 0 to kLatestFixedTime, digits
/// only.
FixedTime readFixedTime(const char* value);

/// The calendar time in UTC of a number of seconds from 0 to kLatestFixedTime.
LocalTime utcTime(long long seconds);

}  // namespace ma85

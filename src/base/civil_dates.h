#pragma once

// Days since 1970-01-01 and dates of the proleptic Gregorian calendar, both ways, for the times
// written and read as ISO 8601 text.

#include <cstdint>

namespace base {

// Days from 1970-01-01 to the date (month 1 to 12, day 1 to 31); negative before 1970.
std::int64_t daysFromCivil(std::int64_t year, unsigned month, unsigned day);

// The date `days` after 1970-01-01, for any day of an unsigned 32-bit time in seconds.
void civilFromDays(std::int64_t days, std::int64_t& year, unsigned& month, unsigned& day);

}  // namespace base

// Moments as the files keep them: RFC 3339 texts, shown in local time.
#pragma once

#include <compare>
#include <cstdint>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>

namespace moment {

// A calendar day.
struct Date {
  int year = 1970;
  int month = 1;  // 1..12
  int day = 1;    // 1..31
  auto operator<=>(const Date&) const = default;
};

// A moment in the local time zone.
struct Local {
  std::int64_t seconds = 0;  // since the epoch, UTC
  double fraction = 0;       // sub-second part, 0 <= fraction < 1
  Date date;
  int hour = 0, minute = 0, second = 0;
  int weekday = 0;  // 0 Sunday .. 6 Saturday
  long offset = 0;  // seconds east of UTC
  std::partial_ordering operator<=>(const Local& o) const {
    if (auto c = seconds <=> o.seconds; c != 0) return c;
    return fraction <=> o.fraction;
  }
  bool operator==(const Local& o) const { return seconds == o.seconds && fraction == o.fraction; }
};

// Parses "YYYY-MM-DDTHH:MM:SS[.frac](Z|+HH:MM|-HH:MM)" ('t' or a blank may
// stand for 'T', 'z' for 'Z') into local time. None when it does not parse.
std::optional<Local> parse(std::string_view text);

// The local time of a moment given in seconds since the epoch.
Local local(std::int64_t seconds);

// Now, in local time, whole seconds.
Local now();

// "%Y-%m-%dT%H:%M:%S%:z" of a local moment (whole seconds).
std::string rfc3339(const Local& t);

// "%H:%M".
std::string hh_mm(const Local& t);

// Today's local date.
Date today();

// The day before / after.
Date add_days(const Date& d, int days);
// 0 Sunday .. 6 Saturday.
int weekday(const Date& d);

// English names.
const char* weekday_name(int weekday);        // "Monday"
const char* weekday_short(int weekday);       // "Mon"
const char* month_name(int month);            // "January"
const char* month_short(int month);           // "Jan"

// Days since 1970-01-01 of a civil date, and back.
std::int64_t days_from_civil(int year, int month, int day);
Date civil_from_days(std::int64_t days);

// Days in a month (1..12) of a year, leap years counted.
int days_in_month(int year, int month);

}  // namespace moment

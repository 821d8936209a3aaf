/*
 * Converts between RFC 3339 texts, seconds since the epoch and calendar fields in local time.
 * parse checks a text by position, turns its fields into UTC seconds through days_from_civil and
 * hands those to local, which fills in the fields for the machine's zone; now and today go through
 * local too. days_from_civil and civil_from_days undo each other, so adding days or finding a
 * weekday is integer work on a day number.
 */
#include "core/moment.h"

#include <fmt/format.h>

namespace moment {
namespace {

// The length is tested before a character is read, so a short text gives false. After a bad
// character out holds a partial value, to be used only on true.
bool digits(std::string_view s, std::size_t at, std::size_t n, int& out) {
  if (at + n > s.size()) return false;
  out = 0;
  for (std::size_t i = at; i < at + n; ++i) {
    if (s[i] < '0' || s[i] > '9') return false;
    out = out * 10 + (s[i] - '0');
  }
  return true;
}

}  // namespace

int days_in_month(int y, int m) {
  static const int d[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
  // m indexes the table, so it must be 1..12.
  return m == 2 && leap ? 29 : d[m - 1];
}

std::int64_t days_from_civil(int year, int month, int day) {
  // Years are counted from March, which puts the leap day last and gives January and February to
  // the year before. 1970-01-01 has y 1969, era 4, yoe 369, doy 306 and doe 135080, and 4 * 146097
  // + 135080 - 719468 is 0.
  std::int64_t y = year - (month <= 2);
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = unsigned(y - era * 400);
  const unsigned doy = (153 * unsigned(month + (month > 2 ? -3 : 9)) + 2) / 5 + unsigned(day) - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + std::int64_t(doe) - 719468;
}

Date civil_from_days(std::int64_t z) {
  z += 719468;
  const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = unsigned(z - era * 146097);
  // Leap days are taken out before dividing by 365: doe 135080 gives (135080 - 92 + 3) / 365 =
  // 369.
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  std::int64_t y = std::int64_t(yoe) + era * 400;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  const unsigned d = doy - (153 * mp + 2) / 5 + 1;
  const unsigned m = mp < 10 ? mp + 3 : mp - 9;
  return Date{int(y + (m <= 2)), int(m), int(d)};
}

Date add_days(const Date& d, int days) { return civil_from_days(days_from_civil(d.year, d.month, d.day) + days); }

int weekday(const Date& d) {
  std::int64_t z = days_from_civil(d.year, d.month, d.day);
  // Day 0 was a Thursday, hence 4. The second modulo serves days before it: z = -5 gives -1, then
  // 6, a Saturday.
  return int(((z + 4) % 7 + 7) % 7);
}

Local local(std::int64_t seconds) {
  Local t;
  t.seconds = seconds;
  std::time_t tt = std::time_t(seconds);
  std::tm tm{};
  if (!localtime_r(&tt, &tm)) {
    // Outside what the C library handles: show it in UTC.
    std::int64_t days = seconds / 86400, rem = seconds % 86400;
    // Division rounds toward zero, so -1 second must become second 86399 of day -1, 1969-12-31
    // 23:59:59.
    if (rem < 0) rem += 86400, --days;
    t.date = civil_from_days(days);
    t.hour = int(rem / 3600);
    t.minute = int(rem / 60 % 60);
    t.second = int(rem % 60);
    t.weekday = weekday(t.date);
    return t;
  }
  t.date = Date{tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday};
  t.hour = tm.tm_hour;
  t.minute = tm.tm_min;
  t.second = tm.tm_sec;
  t.weekday = tm.tm_wday;
  t.offset = tm.tm_gmtoff;
  return t;
}

Local now() { return local(std::int64_t(std::time(nullptr))); }

Date today() { return now().date; }

std::optional<Local> parse(std::string_view s) {
  int y, mo, d, h, mi, se;
  // The shortest valid text is 19 characters and a "Z"; the size test keeps the fixed indexes
  // below in range.
  if (!digits(s, 0, 4, y) || s.size() < 20 || s[4] != '-' || !digits(s, 5, 2, mo) || s[7] != '-' ||
      !digits(s, 8, 2, d))
    return std::nullopt;
  char sep = s[10];
  if (sep != 'T' && sep != 't' && sep != ' ') return std::nullopt;
  if (!digits(s, 11, 2, h) || s[13] != ':' || !digits(s, 14, 2, mi) || s[16] != ':' || !digits(s, 17, 2, se))
    return std::nullopt;
  // The month is checked before days_in_month uses it as an index.
  if (mo < 1 || mo > 12 || d < 1 || d > days_in_month(y, mo) || h > 23 || mi > 59 || se > 60)
    return std::nullopt;
  std::size_t i = 19;
  double fraction = 0;
  if (i < s.size() && s[i] == '.') {
    ++i;
    std::size_t start = i;
    double scale = 0.1;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') {
      fraction += (s[i] - '0') * scale;
      scale /= 10;
      ++i;
    }
    if (i == start) return std::nullopt;
  }
  if (i >= s.size()) return std::nullopt;
  long offset = 0;
  if (s[i] == 'Z' || s[i] == 'z') {
    ++i;
  } else if (s[i] == '+' || s[i] == '-') {
    int oh, om;
    if (!digits(s, i + 1, 2, oh) || i + 3 >= s.size() || s[i + 3] != ':' || !digits(s, i + 4, 2, om) || oh > 23 ||
        om > 59)
      return std::nullopt;
    offset = (oh * 3600 + om * 60) * (s[i] == '-' ? -1 : 1);
    i += 6;
  } else {
    return std::nullopt;
  }
  if (i != s.size()) return std::nullopt;
  if (se == 60) se = 59;  // a leap second shows as the second before it
  // The offset is subtracted to reach UTC: 12:00:00+02:00 is 10:00:00Z. The result carries the
  // local zone's offset, not the written one.
  std::int64_t secs = days_from_civil(y, mo, d) * 86400 + h * 3600 + mi * 60 + se - offset;
  Local t = local(secs);
  t.fraction = fraction;
  return t;
}

std::string rfc3339(const Local& t) {
  long off = t.offset;
  char sign = off < 0 ? '-' : '+';
  // The sign is printed apart, so -12600 becomes 12600 and reads "-03:30".
  if (off < 0) off = -off;
  return fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}{}{:02}:{:02}", t.date.year, t.date.month, t.date.day,
                     t.hour, t.minute, t.second, sign, off / 3600, off / 60 % 60);
}

std::string hh_mm(const Local& t) { return fmt::format("{:02}:{:02}", t.hour, t.minute); }

const char* weekday_name(int w) {
  static const char* n[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
  return n[((w % 7) + 7) % 7];
}
const char* weekday_short(int w) {
  static const char* n[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  return n[((w % 7) + 7) % 7];
}
const char* month_name(int m) {
  static const char* n[] = {"January", "February", "March",     "April",   "May",      "June",
                            "July",    "August",   "September", "October", "November", "December"};
  // Months outside 1..12 wrap: 0 is December, 13 January.
  return n[(m - 1 + 120) % 12];
}
const char* month_short(int m) {
  static const char* n[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  return n[(m - 1 + 120) % 12];
}

}  // namespace moment

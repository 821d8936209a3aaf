/*
 * Tests whether a voice memo may enter the queue, and converts the start moment it is compared
 * with to and from text.
 */
#include "app/model/queue_intake.h"

#include <cmath>

#include <fmt/format.h>

#include "core/path_key.h"
#include "core/moment.h"

namespace queue {

bool is_eligible(const VoiceMemo& m, const voice_memos::When& start, std::uint64_t min_minutes,
                 const std::set<std::string>& skipped) {
  if (!m.duration || !m.local || !m.regular || !voice_memos::plausible_length(*m.duration)) return false;
  if (m.recorded < start) return false;
  // The limit itself passes: with a minimum of 2, a memo of 120 seconds is accepted and one of 119
  // is not.
  if (*m.duration < double(min_minutes) * 60) return false;
  if (skipped.empty()) return true;
  std::string key = voice_memos::source_path(m);
  // Either form of the path in the skipped set excludes the memo.
  return !skipped.contains(key) && !skipped.contains(path_key::legacy(key));
}

std::string midnight_text(std::time_t now) {
  std::tm day{};
  localtime_r(&now, &day);
  std::tm want = day;
  want.tm_hour = want.tm_min = want.tm_sec = 0;
  // Lets mktime work out whether summer time applied at midnight, which can differ from now on a
  // changeover day.
  want.tm_isdst = -1;
  std::time_t at = std::mktime(&want);
  std::tm back{};
  // mktime moves a midnight that does not exist to another hour.
  if (at == -1 || !localtime_r(&at, &back) || back.tm_hour != 0 || back.tm_min != 0 || back.tm_mday != day.tm_mday)
    at = now;
  std::tm utc{};
  gmtime_r(&at, &utc);
  return fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}Z", utc.tm_year + 1900, utc.tm_mon + 1, utc.tm_mday,
                     utc.tm_hour, utc.tm_min, utc.tm_sec);
}

std::optional<voice_memos::When> since(const std::string& text) {
  auto m = moment::parse(text);
  if (!m) return std::nullopt;
  // The fraction becomes nanoseconds: 0.5 gives 500000000.
  return voice_memos::When{m->date.year, m->date.month, m->date.day, m->hour, m->minute, m->second,
                           long(m->fraction * 1e9)};
}

}  // namespace queue

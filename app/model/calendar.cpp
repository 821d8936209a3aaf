/*
 * Matches recordings to calendar events in UTC milliseconds and stores the chosen link. start_of
 * and length_of give the recording's span, candidates and offered rank events against it, and link
 * turns one into the JSON for calendar.json. The link then goes in by one of two routes: set_link
 * writes the file and updates memory, while place_link only writes, never over an existing file,
 * and take_link updates memory afterwards. calendar_view goes the other way, from a stored link
 * back to an event and its text.
 */
#include "app/model/calendar.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <cmath>
#include <ctime>

#include <fmt/format.h>

#include "app/model/library_list.h"
#include "core/moment.h"
#include "core/state_file.h"

namespace fs = std::filesystem;

namespace calendar {

std::optional<std::int64_t> start_of(const Recording& r) {
  std::optional<moment::Local> at = Recording::recorded_at(r);
  if (!at) return std::nullopt;
  // Rounding may reach a full 1000 ms, which the addition carries into the next second: a fraction
  // of 0.9996 adds 1000.
  return at->seconds * 1000 + static_cast<std::int64_t>(std::llround(at->fraction * 1000));
}

double length_of(const Recording& r) {
  if (r.meta.duration) return *r.meta.duration;
  if (auto end = Recording::last_end(r)) return *end;
  return 3600;
}

std::int64_t end_of(std::int64_t start, double length) {
  double ms = std::trunc(length * 1000);
  // NaN, infinity and values beyond the 64-bit range have no defined conversion to an integer,
  // hence the reset and the clamp. A length of 1.2345 s adds 1234 ms.
  if (!std::isfinite(ms)) ms = 0;
  return start + static_cast<std::int64_t>(std::clamp(ms, -9.0e15, 9.0e15));
}

std::int64_t overlap(const EventInfo& e, std::int64_t start, std::int64_t end) {
  return std::max<std::int64_t>(std::min(e.end, end) - std::max(e.start, start), 0);
}

bool timed(const EventInfo& e) { return !e.all_day && e.end - e.start <= kLongest; }

void by_overlap(std::vector<EventInfo>& events, std::int64_t start, std::int64_t end) {
  std::stable_sort(events.begin(), events.end(), [&](const EventInfo& a, const EventInfo& b) {
    return overlap(a, start, end) > overlap(b, start, end);
  });
}

std::vector<EventInfo> candidates(const std::vector<EventInfo>& around, std::int64_t start, double length) {
  std::int64_t end = end_of(start, length);
  std::vector<EventInfo> out;
  for (const EventInfo& e : around) {
    if (!timed(e)) continue;
    std::int64_t shorter = std::min(end - start, e.end - e.start);
    // Without this an event of zero length would pass the next test, as 0 * 2 >= 0. In that test a
    // 60-minute recording and a 30-minute event need 15 shared minutes.
    if (shorter <= 0) continue;
    if (overlap(e, start, end) * 2 >= shorter) out.push_back(e);
  }
  by_overlap(out, start, end);
  return out;
}

std::vector<EventInfo> offered(const std::vector<EventInfo>& around, std::int64_t start, double length) {
  std::int64_t end = end_of(start, length);
  std::vector<EventInfo> best = candidates(around, start, length);
  std::vector<EventInfo> rest;
  for (const EventInfo& e : around) {
    if (!timed(e) || overlap(e, start, end) <= 0) continue;
    // Sorted apart from the candidates, so these stay below them even with more overlap: for a
    // 60-minute recording, a 3-hour event sharing 25 minutes comes after a 10-minute event that
    // lies wholly inside.
    if (std::find(best.begin(), best.end(), e) == best.end()) rest.push_back(e);
  }
  by_overlap(rest, start, end);
  best.insert(best.end(), std::make_move_iterator(rest.begin()), std::make_move_iterator(rest.end()));
  return best;
}

// The lengths that length_of falls back on do not count here.
bool matchable(const Recording& r) { return !r.calendar && r.meta.duration; }

std::string iso(std::int64_t ms) {
  // Rounds down, also before 1970: -1 ms becomes second -1, where plain division would give 0.
  std::int64_t seconds = ms >= 0 ? ms / 1000 : -((-ms + 999) / 1000);
  std::time_t t = static_cast<std::time_t>(seconds);
  std::tm tm{};
  if (!gmtime_r(&t, &tm)) return "1970-01-01T00:00:00Z";
  return fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}Z", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour,
                     tm.tm_min, tm.tm_sec);
}

Json link(const EventInfo& e, std::string_view chosen_by) {
  Json out = Json::object();
  out["event_id"] = e.id;
  out["title"] = e.title;
  out["start"] = iso(e.start);
  out["end"] = iso(e.end);
  Json people = Json::array();
  // An attendee with neither name nor address still adds an empty object, so the count survives
  // for linked.
  for (const AttendeeInfo& a : e.attendees) {
    Json one = Json::object();
    if (a.name) one["name"] = *a.name;
    if (a.email) one["email"] = *a.email;
    people.push_back(std::move(one));
  }
  out["attendees"] = std::move(people);
  out["chosen_by"] = std::string(chosen_by);
  out["recurring"] = e.recurring;
  if (e.organizer) out["organizer"] = *e.organizer;
  if (e.calendar) out["calendar"] = *e.calendar;
  return out;
}

Result<> set_link(Recording& r, const Json& link) {
  auto read = CalendarLink::deserialize(link);
  // Parsed before the write, so a link that cannot be read back never reaches the disk; memory
  // changes last, once the write has succeeded.
  if (!read) return std::move(read.error()).context("reading the link of {}", r.meta.id);
  TRY(state_file::replace(r.folder / "calendar.json", state_file::render(link)));
  r.calendar = std::move(*read);
  return {};
}

Result<bool> place_link(const std::filesystem::path& folder, const Json& link) {
  if (auto read = CalendarLink::deserialize(link); !read) return std::move(read.error()).context("reading the link");
  fs::path file = folder / "calendar.json";
  // Written whole beside it, then renamed only where no file is.
  fs::path beside = folder / ".calendar.json.auto";
  TRY(state_file::replace(beside, state_file::render(link)));
  // Test and rename are one step in the kernel, so a calendar.json that appears meanwhile gives
  // EEXIST instead of being replaced.
  if (::renameat2(AT_FDCWD, beside.c_str(), AT_FDCWD, file.c_str(), RENAME_NOREPLACE) == 0) return true;
  // Saved first because unlink may change errno.
  int err = errno;
  ::unlink(beside.c_str());
  if (err == EEXIST) return false;
  return Error(std::strerror(err)).context("replacing {}", file.string());
}

void take_link(Recording& r, const Json& link) {
  // A link that does not parse leaves the one in memory as it was.
  if (auto read = CalendarLink::deserialize(link)) r.calendar = std::move(*read);
}

namespace {

template <class F>
void each_address(std::string_view text, F f) {
  std::size_t i = 0;
  // At the end of the text j becomes its size and i goes one past it, which ends the loop.
  // Neighbouring separators give empty pieces, which are skipped: "Ann;, Bob" yields ann and bob.
  // Only A to Z are lowered; other bytes stay.
  while (i <= text.size()) {
    std::size_t j = text.find_first_of(",; \n", i);
    if (j == std::string_view::npos) j = text.size();
    if (j > i) {
      std::string piece(text.substr(i, j - i));
      for (char& ch : piece)
        if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
      f(std::move(piece));
    }
    i = j + 1;
  }
}

}  // namespace

std::set<std::string> email_set(std::string_view text) {
  std::set<std::string> out;
  each_address(text, [&](std::string a) { out.insert(std::move(a)); });
  return out;
}

std::string normalised_emails(std::string_view text) {
  std::string out;
  // Repeated addresses stay here; email_set drops them.
  each_address(text, [&](std::string a) {
    if (!out.empty()) out += ", ";
    out += a;
  });
  return out;
}

std::set<std::string> excluded(const Json& values) {
  std::set<std::string> out;
  if (!values.is_object()) return out;
  auto it = values.find("excludedCalendars");
  if (it == values.end() || !it->is_array()) return out;
  for (const Json& v : *it)
    if (v.is_string()) out.insert(v.get<std::string>());
  return out;
}

Json excluded_after(std::set<std::string> excluded, const std::string& id, bool on) {
  // Ticking a calendar puts it back in use, so its id leaves the excluded set.
  if (on)
    excluded.erase(id);
  else
    excluded.insert(id);
  Json out = Json::array();
  for (const std::string& s : excluded) out.push_back(s);  // std::set orders by bytes
  return out;
}

void sort_choices(std::vector<CalendarChoice>& choices) {
  std::stable_sort(choices.begin(), choices.end(), [](const CalendarChoice& a, const CalendarChoice& b) {
    if (a.account != b.account) return a.account < b.account;
    return a.title < b.title;
  });
}

}  // namespace calendar

namespace calendar_view {

std::string detail(const EventInfo& e) {
  auto at = [](std::int64_t ms) {
    std::int64_t seconds = ms >= 0 ? ms / 1000 : -((-ms + 999) / 1000);
    return moment::hh_mm(moment::local(seconds));
  };
  return fmt::format("{}–{} · {}", at(e.start), at(e.end), library::counted(e.attendees.size(), "attendee"));
}

std::optional<EventInfo> linked(const CalendarLink& link) {
  if (!link.event_id || !link.start || !link.end) return std::nullopt;
  auto start = moment::parse(*link.start);
  auto end = moment::parse(*link.end);
  if (!start || !end) return std::nullopt;
  EventInfo e;
  e.id = *link.event_id;
  e.title = link.title.value_or("");
  e.start = start->seconds * 1000 + static_cast<std::int64_t>(std::llround(start->fraction * 1000));
  e.end = end->seconds * 1000 + static_cast<std::int64_t>(std::llround(end->fraction * 1000));
  // Blank attendees, there so that detail can count them; names and addresses are not copied.
  e.attendees.resize(link.attendees.size());
  return e;
}

}  // namespace calendar_view

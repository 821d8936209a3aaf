#include "app/calendars.h"

#include <algorithm>
#include <cctype>

#include "core/paths.h"

using platform::CalendarAccess;

platform::CalendarStore& Calendars::get() {
  if (!store) store = std::make_unique<platform::IcsStore>(library::home_folder() / "calendars");
  return *store;
}

void Calendars::look(bool soon) {
  auto now = std::chrono::steady_clock::now();
  if (!soon && looked && now - *looked < std::chrono::seconds(2)) return;
  get().refresh();
  looked = now;
}

std::vector<EventInfo> Calendars::events_around(const Recording& r, const Prefs& prefs) {
  std::optional<std::int64_t> start = calendar::start_of(r);
  if (!start) return {};
  double length = calendar::length_of(r);
  if (access() != CalendarAccess::Granted) return {};
  std::int64_t from = *start - calendar::kAround;
  std::int64_t to = calendar::end_of(*start, length) + calendar::kAround;
  std::set<std::string> excluded = calendar::excluded(prefs.values);
  std::set<std::string> me = my_emails(prefs.my_emails);
  std::vector<std::string> kept;
  for (const CalendarChoice& c : get().calendars())
    if (!excluded.contains(c.id)) kept.push_back(c.id);
  if (kept.empty()) return {};
  return get().events(from, to, kept, me);
}

std::vector<EventInfo> Calendars::candidates(const Recording& r, const Prefs& prefs) {
  std::optional<std::int64_t> start = calendar::start_of(r);
  if (!start) return {};
  return calendar::candidates(events_around(r, prefs), *start, calendar::length_of(r));
}

std::set<std::string> Calendars::my_emails(const std::string& text) {
  std::set<std::string> out = calendar::email_set(text);
  if (access() != CalendarAccess::Granted) return out;
  for (const std::string& title : get().source_titles()) {
    std::string low = title;
    std::transform(low.begin(), low.end(), low.begin(), [](unsigned char ch) { return static_cast<char>(std::tolower(ch)); });
    if (low.find('@') != std::string::npos) out.insert(low);
  }
  return out;
}

std::vector<CalendarChoice> Calendars::calendars() {
  std::vector<CalendarChoice> out = get().calendars();
  calendar::sort_choices(out);
  return out;
}

/*
 * Reads the calendar store for recordings: events to offer in the pop-over, and links to write for
 * recordings matched automatically. read() does one whole pass, from the refresh through the look
 * at access and calendars to the event queries and the writing of links, and returns everything in
 * an Answer, so it changes no shared state of the run. Calendars makes the store on first use and
 * tells whether another look is due.
 */
#include "app/calendars.h"

#include <algorithm>
#include <cctype>

#include "core/parallel.h"
#include "core/paths.h"

using platform::CalendarAccess;

namespace calendars {

std::optional<Around> around(const Recording& r) {
  std::optional<std::int64_t> start = calendar::start_of(r);
  if (!start) return std::nullopt;
  return Around{r.meta.id, *start, calendar::length_of(r), r.folder};
}

std::set<std::string> my_emails(platform::CalendarStore& store, const std::string& text) {
  std::set<std::string> out = calendar::email_set(text);
  if (store.access() != CalendarAccess::Granted) return out;
  for (const std::string& title : store.source_titles()) {
    // Lowercased so that one address in different spellings is kept once. The unsigned char
    // matters: std::tolower is undefined for negative values.
    std::string low = title;
    std::transform(low.begin(), low.end(), low.begin(), [](unsigned char ch) { return static_cast<char>(std::tolower(ch)); });
    if (low.find('@') != std::string::npos) out.insert(low);
  }
  return out;
}

std::vector<EventInfo> events_around(platform::CalendarStore& store, const Around& r,
                                     const std::set<std::string>& excluded, const std::set<std::string>& me) {
  if (store.access() != CalendarAccess::Granted) return {};
  std::int64_t from = r.start - calendar::kAround;
  std::int64_t to = calendar::end_of(r.start, r.length) + calendar::kAround;
  std::vector<std::string> kept;
  for (const CalendarChoice& c : store.calendars())
    if (!excluded.contains(c.id)) kept.push_back(c.id);
  if (kept.empty()) return {};
  return store.events(from, to, kept, me);
}

Answer read(platform::CalendarStore& store, const Ask& ask) {
  // Comes first, so that access, calendars and events below are from the same fresh look.
  store.refresh();
  Answer out;
  out.seen.access = store.access();
  out.seen.calendars = store.calendars();
  calendar::sort_choices(out.seen.calendars);
  std::set<std::string> me = my_emails(store, ask.my_emails);
  // Answered even without access: events_around then gives no events, and the pop-over still gets
  // its reply.
  if (ask.popover)
    out.popover.emplace(ask.popover->id,
                        calendar::offered(events_around(store, *ask.popover, ask.excluded, me), ask.popover->start,
                                          ask.popover->length));
  // Leaves before anything is added to tried, so recordings are not counted as matched while
  // access is missing.
  if (out.seen.access != CalendarAccess::Granted) return out;
  std::vector<std::pair<const Around*, Json>> links;
  for (const Around& r : ask.match) {
    out.tried.push_back(r.id);
    std::vector<EventInfo> best =
        calendar::candidates(events_around(store, r, ask.excluded, me), r.start, r.length);
    if (!best.empty()) links.emplace_back(&r, calendar::link(best.front(), "auto"));
  }
  // Each write waits for its sync: several at once.
  std::vector<std::optional<Result<bool>>> placed(links.size());
  // Each worker writes only the slot of its own index, and the vector already has its full size,
  // so no lock is needed.
  parallel::for_each(links.size(), parallel::workers_for(links.size(), 4, 8), [&](std::size_t, std::size_t i) {
    placed[i] = calendar::place_link(links[i].first->folder, links[i].second);
  });
  // A write that succeeds with false placed no link, so that recording lands in neither linked nor
  // failed.
  for (std::size_t i = 0; i < links.size(); ++i) {
    if (!*placed[i])
      out.failed.emplace_back(links[i].first->id, std::move(placed[i]->error()));
    else if (**placed[i])
      out.linked.emplace_back(links[i].first->id, std::move(links[i].second));
  }
  return out;
}

}  // namespace calendars

const std::shared_ptr<platform::CalendarStore>& Calendars::get() {
  if (!store) store = std::make_shared<platform::IcsStore>(library::home_folder() / "calendars");
  return store;
}

bool Calendars::due(bool soon) const {
  if (soon || !looked) return true;
  // After a look at 10.0 s, 11.9 s is not yet due and 12.0 s is. The steady clock keeps this right
  // when the system time is changed.
  return std::chrono::steady_clock::now() - *looked >= std::chrono::seconds(2);
}

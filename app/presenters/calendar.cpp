#include "app/presenters/calendar.h"

#include <algorithm>
#include <cstdio>

#include <fmt/format.h>
#include <fmt/ranges.h>

#include "app/controller.h"
#include "app/model/calendar.h"
#include "core/moment.h"
#include "core/paths.h"
#include "platform/desktop_open.h"

namespace fs = std::filesystem;

namespace calendar_view {

int access(Controller& c, bool look) {
  if (c.calendar_access) return *c.calendar_access;
  auto cal = c.calendars.write();
  cal->look(look);
  return static_cast<int>(cal->access());
}

std::string folder_text(Controller& c) {
  std::string folder = c.calendars.write()->get().folder().string();
  std::string home = paths::home().string();
  if (!home.empty() && home != "/" && folder.starts_with(home + "/")) return "~" + folder.substr(home.size());
  return folder;
}

}  // namespace calendar_view

namespace {

// A moment of the listing: local RFC 3339.
std::string local_text(std::int64_t ms) {
  return moment::rfc3339(moment::local(ms >= 0 ? ms / 1000 : -((-ms + 999) / 1000)));
}

std::string role(const EventInfo& e) {
  for (const AttendeeInfo& a : e.attendees)
    if (a.is_me) return a.declined ? "declined" : "attends";
  return e.organizer_is_me ? "organiser" : "-";
}

std::string people(const EventInfo& e) {
  std::string out;
  for (const AttendeeInfo& a : e.attendees) {
    if (!out.empty()) out += ", ";
    std::string one = a.name.value_or("");
    if (a.email) one += (one.empty() ? "<" : " <") + *a.email + ">";
    out += one.empty() ? "?" : one;
  }
  return out;
}

}  // namespace

Result<> CalendarPresenter::connect(Globals& g) {
  Note* n = TRY(presenters::global<Note>(g));
  auto weak = self(this);
  QObject::connect(n, &Note::calendar_opened, n, presenters::bind(weak, &CalendarPresenter::fill_calendar_popover));
  QObject::connect(n, &Note::calendar_button, n, presenters::bind(weak, &CalendarPresenter::calendar_button));
  TRY(menus().add(menus::Menu::Note, {
      {"calendar:event=", menus::on(weak, [](CalendarPresenter& p, const menus::Pick& pick) {
         p.pick(pick.id.substr(std::string_view("calendar:").size()));
       }), menus::Entry::Prefix},
  }));
  return {};
}

void CalendarPresenter::fill_calendar_popover() {
  int shown = calendar_view::access(c, true);
  std::vector<EventInfo> events;
  std::optional<std::string> linked_id;
  {
    auto v = c.view.read();
    const Recording* r = v->selected ? v->find(*v->selected) : nullptr;
    if (r && r->calendar) linked_id = r->calendar->event_id;
    if (r && !c.calendar_access) {
      if (auto start = calendar::start_of(*r))
        events = calendar::offered(c.calendars.write()->events_around(*r, v->prefs), *start, calendar::length_of(*r));
    } else if (r && r->calendar) {
      if (auto e = calendar_view::linked(*r->calendar)) events.push_back(std::move(*e));
    }
  }
  QVariantList rows;
  for (const EventInfo& e : events)
    rows.push_back(QVariant::fromValue(CalendarEvent{
        .detail = q(calendar_view::detail(e)),
        .id = q("event=" + e.id),
        .title = q(e.title),
        .linked = linked_id && *linked_id == e.id,
    }));
  *c.events.write() = std::move(events);
  Note* n = globals().find<Note>();
  PUT(n, calendar_folder, q(calendar_view::folder_text(c)));
  PUT(n, calendar_access, shown);
  // Rows of one repeating event share its id: the detail tells them apart.
  n->events->update(rows, [](const QVariant& row) {
    const auto e = row.value<CalendarEvent>();
    return e.id + "\n" + e.detail;
  });
}

void CalendarPresenter::calendar_button(const std::string& label) {
  if (label == "Allow Calendar Access") {
    if (c.snapshot) return;
    // The files are there or not: nothing to wait for.
    fill_calendar_popover();
    settings_.show_settings();
    match_calendar();
  } else if (label == "Open System Settings") {
    fs::path folder = c.calendars.write()->get().folder();
    std::error_code ec;
    if (!c.snapshot) fs::create_directories(folder, ec);
    if (open_folder)
      open_folder(folder.string());
    else
      (void)platform::open(folder.string());
  }
}

void CalendarPresenter::pick(const std::string& value) {
  if (!value.starts_with("event=")) return;
  std::string id = value.substr(6);
  std::optional<EventInfo> event;
  for (const EventInfo& e : *c.events.read())
    if (e.id == id) {
      event = e;
      break;
    }
  if (!event) return;
  Result<> written;
  {
    auto v = c.view.write();
    Recording* r = v->selected ? v->find(*v->selected) : nullptr;
    if (!r) return;
    Json link = calendar::link(*event, "user");
    if (c.snapshot) {
      if (auto read = CalendarLink::deserialize(link)) r->calendar = std::move(*read);
    } else {
      written = calendar::set_link(*r, link);
    }
  }
  if (!written) {
    std::string text = fmt::format("Could not save: {:#}", written.error());
    fmt::print(stderr, "{}\n", text);
    c.say(text);
  }
  c.show();
}

void CalendarPresenter::match_calendar() {
  if (c.snapshot) return;
  if (calendar_view::access(c, true) != static_cast<int>(platform::CalendarAccess::Granted)) return;
  bool changed = false;
  {
    auto v = c.view.write();
    auto cal = c.calendars.write();
    for (Recording& r : v->recordings) {
      if (r.calendar || !r.meta.duration) continue;
      if (!cal->tried.insert(r.meta.id).second) continue;
      std::vector<EventInfo> best = cal->candidates(r, v->prefs);
      if (best.empty()) continue;
      if (auto set = calendar::set_link(r, calendar::link(best.front(), "auto")); !set) {
        fmt::print(stderr, "Could not write calendar.json for {}: {:#}\n", r.meta.id, set.error());
        continue;
      }
      changed = true;
    }
  }
  if (changed) c.show();
}

void CalendarPresenter::show_calendar_access(const std::string& word) {
  static const std::pair<const char*, int> words[] = {{"unknown", 0}, {"granted", 1}, {"refused", 2}, {"none", 3}};
  c.calendar_access.reset();
  for (const auto& [w, value] : words)
    if (word == w) c.calendar_access = value;
  settings_.show_settings();
}

void CalendarPresenter::print_events() {
  auto v = c.view.read();
  auto cal = c.calendars.write();
  cal->look();
  std::set<std::string> me = cal->my_emails(v->prefs.my_emails);
  std::vector<std::string> mine(me.begin(), me.end());
  fmt::print("me: {}\n", fmt::join(mine, ", "));
  for (const Recording& r : v->recordings) {
    std::optional<std::int64_t> start = calendar::start_of(r);
    if (!start) continue;
    double length = calendar::length_of(r);
    fmt::print("== {} {} {}\n", r.meta.id, local_text(*start), length);
    std::vector<EventInfo> around = cal->events_around(r, v->prefs);
    std::vector<EventInfo> best = calendar::candidates(around, *start, length);
    for (const EventInfo& e : around) {
      bool candidate = std::find(best.begin(), best.end(), e) != best.end();
      fmt::print("  {} {} {} {} | me: {} | allDay: {} | attendees: {} | own calendar: {}\n", candidate ? "✓" : " ",
                 local_text(e.start), local_text(e.end), e.title, role(e), e.all_day, people(e), e.own_calendar);
    }
  }
  std::fflush(stdout);
}

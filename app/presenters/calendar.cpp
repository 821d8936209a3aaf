/*
 * Turns requests about the calendars into one background read at a time. Callers raise want_look,
 * want_popover or want_match in c.calendars; read() gathers the flags into one ask and starts the
 * job, the poll_ timer lets poll() notice its end, and land() takes the answer into links, rows
 * and screens. poll() then calls read() again, so requests raised during a job are served by the
 * next one.
 */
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

// look() at most starts a read, so the number returned is still the one from before it.
int access(Controller& c, bool look) {
  if (c.calendar_access) return *c.calendar_access;
  c.presenter<CalendarPresenter>().look(look);
  return static_cast<int>(c.calendars.read()->access());
}

std::string folder_text(Controller& c) {
  std::string folder = c.calendars.write()->folder().string();
  std::string home = paths::home().string();
  // The slash in the prefix keeps a neighbouring folder whole: with home /home/me,
  // /home/me/Calendars becomes ~/Calendars, while /home/me2/Calendars stays as it is. The cut is
  // at home's length, so the slash remains.
  if (!home.empty() && home != "/" && folder.starts_with(home + "/")) return "~" + folder.substr(home.size());
  return folder;
}

}  // namespace calendar_view

namespace {

// A moment of the listing: local RFC 3339.
std::string local_text(std::int64_t ms) {
  // Rounds down to whole seconds before 1970 too: -1500 gives -((1500 + 999) / 1000) = -2, where a
  // plain division would give -1.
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
  poll_.setInterval(20);
  QObject::connect(&poll_, &QTimer::timeout, [weak] {
    if (auto p = weak.lock()) p->poll();
  });
  // Only "calendar:" is cut off the id, so calendar:event=42 reaches pick() as event=42, the form
  // it checks for.
  TRY(menus().add(menus::Menu::Note, {
      {"calendar:event=", menus::on(weak, [](CalendarPresenter& p, const menus::Pick& pick) {
         p.pick(pick.id.substr(std::string_view("calendar:").size()));
       }), menus::Entry::Prefix},
  }));
  return {};
}

void CalendarPresenter::fill_calendar_popover() {
  std::optional<std::string> shown;
  std::vector<EventInfo> linked;
  {
    auto v = c.view.read();
    const Recording* r = v->selected ? v->find(*v->selected) : nullptr;
    if (r) shown = r->meta.id;
    // The snapshot walk's override: the linked event only, the store not asked.
    if (r && c.calendar_access && r->calendar)
      if (auto e = calendar_view::linked(*r->calendar)) linked.push_back(std::move(*e));
  }
  Note* n = globals().find<Note>();
  PUT(n, calendar_folder, q(calendar_view::folder_text(c)));
  if (c.calendar_access) {
    PUT(n, calendar_access, *c.calendar_access);
    filled_for_ = shown;
    fill_rows(linked);
    return;
  }
  // Another recording's rows go at once; this one's come with the read.
  if (filled_for_ != shown) {
    // Noted before the read lands, so opening again for the same recording keeps the rows it has
    // until new ones come.
    filled_for_ = shown;
    fill_rows({});
  }
  PUT(n, calendar_access, static_cast<int>(c.calendars.read()->access()));
  c.calendars.write()->want_popover = true;
  read();
}

// Keeps c.events and the rows in step, since pick() looks the chosen id up in c.events. The linked
// mark follows the link the selected recording has at this moment.
void CalendarPresenter::fill_rows(const std::vector<EventInfo>& events) {
  std::optional<std::string> linked_id;
  {
    auto v = c.view.read();
    const Recording* r = v->selected ? v->find(*v->selected) : nullptr;
    if (r && r->calendar) linked_id = r->calendar->event_id;
  }
  QVariantList rows;
  for (const EventInfo& e : events)
    rows.push_back(QVariant::fromValue(CalendarEvent{
        .detail = q(calendar_view::detail(e)),
        .id = q("event=" + e.id),
        .title = q(e.title),
        .linked = linked_id && *linked_id == e.id,
    }));
  *c.events.write() = events;
  Note* n = globals().find<Note>();
  // Rows of one repeating event share its id: the detail tells them apart.
  n->events->update(rows, [](const QVariant& row) {
    const auto e = row.value<CalendarEvent>();
    return e.id + "\n" + e.detail;
  });
}

void CalendarPresenter::look(bool soon) {
  {
    auto cal = c.calendars.write();
    // A running read stands for this look as well, as land() sets looked whatever was asked for.
    // The guard ends before read(), which takes it again.
    if (cal->reading || cal->want_look || !cal->due(soon)) return;
    cal->want_look = true;
  }
  read();
}

void CalendarPresenter::read() {
  calendars::Ask ask;
  std::shared_ptr<platform::CalendarStore> store;
  {
    // The view is taken before the calendars, here as in print_events(); keep that order where
    // both are held.
    auto v = c.view.read();
    auto cal = c.calendars.write();
    if (cal->reading || !(cal->want_look || cal->want_popover || cal->want_match)) return;
    if (cal->want_popover) {
      const Recording* r = v->selected ? v->find(*v->selected) : nullptr;
      if (r) ask.popover = calendars::around(*r);
    }
    bool more = false;
    if (cal->want_match)
      for (const Recording& r : v->recordings)
        if (calendar::matchable(r) && !cal->tried.contains(r.meta.id))
          if (auto a = calendars::around(r)) {
            // The limit is tested only when one more recording qualifies: with exactly kMatchTurn
            // waiting, more stays false and no empty turn follows. Recordings without an Around
            // don't use up the turn.
            if (ask.match.size() == Calendars::kMatchTurn) {
              more = true;
              break;
            }
            ask.match.push_back(std::move(*a));
          }
    // Cleared when put into the ask, not when answered, so a request raised while the job runs is
    // kept for the next one. want_match stays set while recordings are left over; land() adds the
    // answered ones to tried, so the next turn passes them by.
    cal->want_look = cal->want_popover = false;
    cal->want_match = more;
    ask.excluded = calendar::excluded(v->prefs.values);
    ask.my_emails = v->prefs.my_emails;
    store = cal->get();
    cal->reading = Job<calendars::Answer>::start(
        [store, ask = std::move(ask)] { return calendars::read(*store, ask); });
  }
  poll_.start();
}

void CalendarPresenter::poll() {
  std::optional<Result<calendars::Answer>> done;
  {
    auto cal = c.calendars.write();
    if (!cal->reading) {
      poll_.stop();
      return;
    }
    if (!cal->reading->finished()) return;
    // The answer is moved out and reading emptied under the guard, which ends before land():
    // land() takes the calendars and the view itself, and read() starts nothing while reading is
    // set.
    done.emplace(cal->reading->take());
    cal->reading.reset();
  }
  if (*done)
    land(std::move(**done));
  else
    fmt::print(stderr, "The calendars could not be read: {:#}\n", done->error());
  read();
  if (!c.calendars.read()->reading) poll_.stop();
}

void CalendarPresenter::finish_reads() {
  for (;;) {
    {
      auto cal = c.calendars.read();
      if (!cal->reading) return;
      // The job has only its ask and the store to work with, so waiting under this guard doesn't
      // hold it up. The block ends before poll(), which writes to the calendars and may start the
      // next read, hence the loop.
      cal->reading->wait();
    }
    poll();
  }
}

void CalendarPresenter::land(calendars::Answer answer) {
  {
    auto cal = c.calendars.write();
    cal->seen = std::move(answer.seen);
    // Set before show_settings() below: that refresh can ask for a look again through access(),
    // and a fresh looked keeps each landing from starting another read.
    cal->looked = std::chrono::steady_clock::now();
    cal->tried.insert(answer.tried.begin(), answer.tried.end());
  }
  bool changed = false;
  {
    auto v = c.view.write();
    for (const auto& [id, error] : answer.failed)
      if (v->find(id)) fmt::print(stderr, "Could not write calendar.json for {}: {:#}\n", id, error);
    // The links were written by the read; a recording linked meanwhile (by
    // the user, say) keeps its own.
    for (const auto& [id, link] : answer.linked)
      if (Recording* r = v->find(id); r && calendar::matchable(*r)) {
        calendar::take_link(*r, link);
        changed = true;
      }
  }
  if (!c.calendar_access) {
    Note* n = globals().find<Note>();
    PUT(n, calendar_access, static_cast<int>(c.calendars.read()->access()));
    std::optional<std::string> shown = c.view.read()->selected;
    // The selection may have moved while the job ran: an answer for recording A is dropped when B
    // is shown by then.
    if (answer.popover && shown == answer.popover->first) {
      filled_for_ = shown;
      fill_rows(answer.popover->second);
    }
  }
  settings_.show_settings();
  // A pass in turns shows its links every quarter second and at its end,
  // not after each turn.
  unshown_ = unshown_ || changed;
  auto now = std::chrono::steady_clock::now();
  // unshown_ carries a taken link over: a turn landing 100 ms after the last show, with want_match
  // still set, waits; one landing at 300 ms shows it, and so does the last turn at any time.
  if (unshown_ && (!c.calendars.read()->want_match || now - shown_at_ >= std::chrono::milliseconds(250))) {
    unshown_ = false;
    shown_at_ = now;
    c.show();
  }
}

void CalendarPresenter::calendar_button(const std::string& label) {
  if (label == "Allow Calendar Access") {
    if (c.snapshot) return;
    // The files are there or not: nothing to wait for.
    fill_calendar_popover();
    settings_.show_settings();
    // fill_calendar_popover() may just have started a read; the match then waits as want_match
    // until that one lands.
    match_calendar();
  } else if (label == "Open System Settings") {
    fs::path folder = c.calendars.write()->folder();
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
    // Snapshot mode links in memory only; written keeps its initial success, so no toast follows.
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
  c.calendars.write()->want_match = true;
  read();
}

void CalendarPresenter::show_calendar_access(const std::string& word) {
  // These numbers go where the screens otherwise get a CalendarAccess value as an int, so the two
  // must agree.
  static const std::pair<const char*, int> words[] = {{"unknown", 0}, {"granted", 1}, {"refused", 2}, {"none", 3}};
  c.calendar_access.reset();
  for (const auto& [w, value] : words)
    if (word == w) c.calendar_access = value;
  settings_.show_settings();
}

void CalendarPresenter::print_events() {
  // Comes before the guards below, because poll() takes the same ones, and because a running job
  // uses the store that is refreshed here.
  finish_reads();
  auto v = c.view.read();
  auto cal = c.calendars.write();
  platform::CalendarStore& store = *cal->get();
  store.refresh();
  std::set<std::string> me = calendars::my_emails(store, v->prefs.my_emails);
  std::set<std::string> excluded = calendar::excluded(v->prefs.values);
  std::vector<std::string> mine(me.begin(), me.end());
  fmt::print("me: {}\n", fmt::join(mine, ", "));
  for (const Recording& r : v->recordings) {
    std::optional<calendars::Around> a = calendars::around(r);
    if (!a) continue;
    fmt::print("== {} {} {}\n", r.meta.id, local_text(a->start), a->length);
    std::vector<EventInfo> around = calendars::events_around(store, *a, excluded, me);
    std::vector<EventInfo> best = calendar::candidates(around, a->start, a->length);
    for (const EventInfo& e : around) {
      bool candidate = std::find(best.begin(), best.end(), e) != best.end();
      fmt::print("  {} {} {} {} | me: {} | allDay: {} | attendees: {} | own calendar: {}\n", candidate ? "✓" : " ",
                 local_text(e.start), local_text(e.end), e.title, role(e), e.all_day, people(e), e.own_calendar);
    }
  }
  std::fflush(stdout);
}

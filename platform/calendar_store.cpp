#include "platform/calendar_store.h"

#include <libical/ical.h>

#include <algorithm>
#include <ctime>
#include <system_error>
#include <unordered_map>

#include <fmt/format.h>

#include "core/files.h"
#include "core/shared_library.h"
#include "core/strings.h"

namespace fs = std::filesystem;

namespace {

// libical is opened on the first calendar file read, not with the program:
// it would cost every start. Its header gives the types and constants.
#define ICAL_FUNCTIONS(X)                     \
  X(icalcomponent_free)                       \
  X(icalcomponent_get_first_component)        \
  X(icalcomponent_get_first_property)         \
  X(icalcomponent_get_next_component)         \
  X(icalcomponent_get_next_property)          \
  X(icalcomponent_get_status)                 \
  X(icalcomponent_get_timezone)               \
  X(icalcomponent_get_uid)                    \
  X(icalcomponent_isa)                        \
  X(icalcomponent_remove_component)           \
  X(icaldurationtype_as_int)                  \
  X(icalparameter_get_cn)                     \
  X(icalparameter_get_partstat)               \
  X(icalparameter_get_tzid)                   \
  X(icalparser_parse_string)                  \
  X(icalproperty_get_attendee)                \
  X(icalproperty_get_datetime_with_component) \
  X(icalproperty_get_duration)                \
  X(icalproperty_get_first_parameter)         \
  X(icalproperty_get_organizer)               \
  X(icalproperty_get_rdate)                   \
  X(icalproperty_get_rrule)                   \
  X(icalproperty_get_summary)                 \
  X(icalproperty_get_x)                       \
  X(icalproperty_get_x_name)                  \
  X(icalrecur_iterator_free)                  \
  X(icalrecur_iterator_new)                   \
  X(icalrecur_iterator_next)                  \
  X(icaltime_as_timet)                        \
  X(icaltime_as_timet_with_zone)              \
  X(icaltime_get_timezone)                    \
  X(icaltime_is_null_time)                    \
  X(icaltime_is_utc)                          \
  X(icaltime_null_time)                       \
  X(icaltimezone_get_builtin_timezone)        \
  X(icaltimezone_get_builtin_timezone_from_tzid)

struct IcalApi {
  ICAL_FUNCTIONS(SHARED_LIBRARY_POINTER)
};

// Set once by load_ical() and never changed: the files parsed read it.
const IcalApi* ical = nullptr;

Result<const IcalApi*> load_ical() {
  return shared_library::functions(KAVRO_ICAL_LIBRARY, "calendar library", ical, SHARED_LIBRARY_FILL(ICAL_FUNCTIONS));
}

constexpr std::uintmax_t kLargest = std::uintmax_t{64} << 20;
// A rule that would give more occurrences than this (every second for
// years) stops there.
constexpr std::size_t kMostOccurrences = 200000;
constexpr std::int64_t kDayMs = 86400000;

std::string lowered(std::string_view s) {
  std::string out(s);
  for (char& ch : out)
    if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
  return out;
}

// Local midnight, or local wall time, as mktime reads it.
std::int64_t local_ms(const icaltimetype& t, bool midnight) {
  std::tm tm{};
  tm.tm_year = t.year - 1900;
  tm.tm_mon = t.month - 1;
  tm.tm_mday = t.day;
  if (!midnight) {
    tm.tm_hour = t.hour;
    tm.tm_min = t.minute;
    tm.tm_sec = t.second;
  }
  tm.tm_isdst = -1;
  return static_cast<std::int64_t>(std::mktime(&tm)) * 1000;
}

// The moment in UTC milliseconds: a date is its local midnight, a floating
// time local, a time with a zone in that zone.
std::int64_t ms_of(const icaltimetype& t) {
  if (t.is_date) return local_ms(t, true);
  if (ical->icaltime_is_utc(t)) return static_cast<std::int64_t>(ical->icaltime_as_timet(t)) * 1000;
  if (const icaltimezone* z = ical->icaltime_get_timezone(t))
    return static_cast<std::int64_t>(ical->icaltime_as_timet_with_zone(t, z)) * 1000;
  return local_ms(t, false);
}

// The address of a "mailto:" value in any case; none for another kind.
std::optional<std::string> mail_address(const char* value) {
  if (!value) return std::nullopt;
  std::string v = lowered(value);
  if (!v.starts_with("mailto:")) return std::nullopt;
  return v.substr(7);
}

std::optional<std::string> common_name(icalproperty* p) {
  icalparameter* param = ical->icalproperty_get_first_parameter(p, ICAL_CN_PARAMETER);
  const char* cn = param ? ical->icalparameter_get_cn(param) : nullptr;
  return cn ? std::optional<std::string>(cn) : std::nullopt;
}

// A property's time with its TZID resolved in the file.
icaltimetype time_of(icalproperty* p, icalcomponent* c) { return ical->icalproperty_get_datetime_with_component(p, c); }

// The zone a property's TZID names, as libical resolves it for a time: the
// file's own, else one libical knows; none without a TZID.
std::optional<const icaltimezone*> zone_of(icalproperty* p, icalcomponent* c) {
  icalparameter* param = ical->icalproperty_get_first_parameter(p, ICAL_TZID_PARAMETER);
  const char* tzid = param ? ical->icalparameter_get_tzid(param) : nullptr;
  if (!tzid) return std::nullopt;
  if (icaltimezone* z = ical->icalcomponent_get_timezone(c, tzid)) return z;
  if (icaltimezone* z = ical->icaltimezone_get_builtin_timezone_from_tzid(tzid)) return z;
  return ical->icaltimezone_get_builtin_timezone(tzid);
}

struct IterFree {
  void operator()(icalrecur_iterator* it) const { ical->icalrecur_iterator_free(it); }
};
struct ComponentFree {
  void operator()(icalcomponent* c) const { ical->icalcomponent_free(c); }
};

using Span = std::pair<std::int64_t, std::int64_t>;
using Clock = std::chrono::steady_clock;

bool cancelled(icalcomponent* c) { return ical->icalcomponent_get_status(c) == ICAL_STATUS_CANCELLED; }

// Whether a line, without its line end, is longer than longest.
bool has_longer_line(std::string_view text, std::size_t longest) {
  for (std::size_t at = 0; at < text.size();) {
    std::size_t end = text.find('\n', at);
    if (end == std::string_view::npos) end = text.size();
    std::size_t length = end - at;
    if (length > 0 && text[end - 1] == '\r') --length;
    if (length > longest) return true;
    at = end + 1;
  }
  return false;
}

// A component's properties, or its components, of one kind. libical walks
// them with one cursor per component, which every lookup of a first property
// or component moves: each walk is collected whole before anything else
// looks at the component.
template <class T, class Kind, class First, class Next>
std::vector<T*> walked(icalcomponent* c, Kind kind, First first_of, Next next_of) {
  std::vector<T*> out;
  for (T* x = first_of(c, kind); x; x = next_of(c, kind)) out.push_back(x);
  return out;
}
std::vector<icalproperty*> properties(icalcomponent* c, icalproperty_kind kind) {
  return walked<icalproperty>(c, kind, ical->icalcomponent_get_first_property, ical->icalcomponent_get_next_property);
}
std::vector<icalcomponent*> components(icalcomponent* c, icalcomponent_kind kind) {
  return walked<icalcomponent>(c, kind, ical->icalcomponent_get_first_component,
                               ical->icalcomponent_get_next_component);
}
icalproperty* first(icalcomponent* c, icalproperty_kind kind) { return ical->icalcomponent_get_first_property(c, kind); }

// Real zones change once or twice a year: a rule may change at most this
// often.
constexpr int kZoneChangesAYear = 4;
// libical works a zone's rules out from their start to about this year, and
// a zone may ask it for this many changes at most.
constexpr int kZoneYearsTo = 2040;
constexpr long kZoneChanges = 100000;

// The changes a zone rule asks libical for up to kZoneYearsTo, judged on
// libical's own time fields (no time_t: most zones' rules start before
// 1970), from the first years of the rule; -1 when it changes more often
// than real zones do.
long zone_changes(const icalrecurrencetype& r, const icaltimetype& start) {
  if (r.freq == ICAL_NO_RECURRENCE || ical->icaltime_is_null_time(start)) return 0;
  if (r.freq < ICAL_MONTHLY_RECURRENCE) return -1;
  int interval = std::max<int>(1, r.interval);
  int span = r.freq == ICAL_YEARLY_RECURRENCE ? interval : (interval + 11) / 12;
  // The start's year and the span after it hold one whole period at least.
  long most = static_cast<long>(kZoneChangesAYear) * (span + 1);
  std::unique_ptr<icalrecur_iterator, IterFree> it(ical->icalrecur_iterator_new(r, start));
  if (!it) return 0;
  long seen = 0;
  for (;;) {
    icaltimetype t = ical->icalrecur_iterator_next(it.get());
    if (ical->icaltime_is_null_time(t) || t.year > start.year + span) break;
    if (++seen > most) return -1;
  }
  int last = kZoneYearsTo;
  if (!ical->icaltime_is_null_time(r.until)) last = std::min(last, r.until.year);
  long changes = seen * std::max(1, last - start.year + 1) / (span + 1) + seen;
  return r.count > 0 ? std::min<long>(changes, r.count) : changes;
}

// Drops the zones whose rules change more often than real zones do, or ask
// for too many changes in all, before any time is read in them: an event in
// one reads as in a zone the file does not define.
void drop_fine_zones(icalcomponent* root, const fs::path& path) {
  for (icalcomponent* z : components(root, ICAL_VTIMEZONE_COMPONENT)) {
    long changes = 0;
    for (icalcomponent_kind kind : {ICAL_XSTANDARD_COMPONENT, ICAL_XDAYLIGHT_COMPONENT})
      for (icalcomponent* rule : components(z, kind)) {
        icalproperty* dtstart = first(rule, ICAL_DTSTART_PROPERTY);
        icaltimetype start = dtstart ? time_of(dtstart, rule) : ical->icaltime_null_time();
        for (icalproperty* p : properties(rule, ICAL_RRULE_PROPERTY)) {
          long n = zone_changes(ical->icalproperty_get_rrule(p), start);
          changes = n < 0 || changes < 0 ? -1 : changes + n;
        }
      }
    if (changes >= 0 && changes <= kZoneChanges) continue;
    fmt::print(stderr, "The calendar file {} has a time zone that changes more often than time zones do: it is left "
               "out.\n", path.string());
    ical->icalcomponent_remove_component(root, z);
    ical->icalcomponent_free(z);
  }
}

}  // namespace

namespace platform {

// One event of a file: a single one, or a repeating one with its rule and
// the occurrences worked out so far.
struct Item {
  EventInfo base;  // without start and end
  Span times{0, 0};
  // A repeating event.
  bool repeats = false;
  icaltimetype dtstart{};
  std::int64_t length = 0;
  std::set<std::int64_t> skipped;  // EXDATE and moved occurrences
  std::unique_ptr<icalrecur_iterator, IterFree> rule;
  std::int64_t reached = INT64_MIN;  // starts up to here are in occurrences
  bool ended = false;
  std::size_t walked = 0;
  std::vector<Span> occurrences;  // by start
  std::vector<Span> extra;        // RDATE, by start
};

struct IcsStore::File {
  fs::path path;
  fs::file_time_type time{};
  std::uintmax_t size = 0;
  bool ok = false;
  bool filled = false;  // its events read
  std::unique_ptr<icalcomponent, ComponentFree> root;
  std::optional<std::string> name;  // X-WR-CALNAME
  std::vector<Item> singles;        // by start
  std::int64_t longest = 0;         // of the singles
  std::vector<Item> repeating;
  // Its work: occurrences made and time spent.
  std::size_t made = 0;
  std::chrono::nanoseconds time_spent{0};
};

struct IcsStore::Calendar {
  CalendarChoice choice;
  std::vector<std::shared_ptr<File>> files;
};

namespace {

using File = IcsStore::File;

void read_people(icalcomponent* c, EventInfo& e) {
  if (icalproperty* o = first(c, ICAL_ORGANIZER_PROPERTY))
    e.organizer = mail_address(ical->icalproperty_get_organizer(o));
  for (icalproperty* p : properties(c, ICAL_ATTENDEE_PROPERTY)) {
    AttendeeInfo a;
    a.email = mail_address(ical->icalproperty_get_attendee(p));
    a.name = common_name(p);
    if (icalparameter* s = ical->icalproperty_get_first_parameter(p, ICAL_PARTSTAT_PARAMETER))
      a.declined = ical->icalparameter_get_partstat(s) == ICAL_PARTSTAT_DECLINED;
    e.attendees.push_back(std::move(a));
  }
}

// The event's start and its length; the length of a date without an end
// is one day, of a time without an end none.
std::pair<icaltimetype, std::int64_t> start_and_length(icalcomponent* c) {
  icaltimetype start = ical->icaltime_null_time();
  if (icalproperty* p = first(c, ICAL_DTSTART_PROPERTY)) start = time_of(p, c);
  std::int64_t begin = ms_of(start);
  std::int64_t length = start.is_date ? kDayMs : 0;
  if (icalproperty* p = first(c, ICAL_DTEND_PROPERTY)) {
    length = ms_of(time_of(p, c)) - begin;
  } else if (icalproperty* d = first(c, ICAL_DURATION_PROPERTY)) {
    length = static_cast<std::int64_t>(ical->icaldurationtype_as_int(ical->icalproperty_get_duration(d))) * 1000;
  }
  return {start, std::max<std::int64_t>(length, 0)};
}

void parse_into(File& f, const std::string& calendar_id, const std::string& stem) {
  if (f.filled) return;
  f.filled = true;
  icalcomponent* root = f.root.get();
  for (icalproperty* p : properties(root, ICAL_X_PROPERTY)) {
    const char* name = ical->icalproperty_get_x_name(p);
    if (name && std::string_view(name) == "X-WR-CALNAME")
      if (const char* v = ical->icalproperty_get_x(p)) f.name = v;
  }
  // Moved occurrences by UID, to take out of their rule.
  std::unordered_map<std::string, std::vector<std::int64_t>> moved;
  int unnamed = 0;
  for (icalcomponent* c : components(root, ICAL_VEVENT_COMPONENT)) {
    Item item;
    const char* uid = ical->icalcomponent_get_uid(c);
    std::string key = uid && *uid ? uid : fmt::format("{}-{}", stem, ++unnamed);
    item.base.id = calendar_id + "/" + key;
    icalproperty* summary = first(c, ICAL_SUMMARY_PROPERTY);
    const char* title = summary ? ical->icalproperty_get_summary(summary) : nullptr;
    item.base.title = summary ? (title ? title : "") : "Untitled event";
    read_people(c, item.base);
    auto [start, length] = start_and_length(c);
    if (ical->icaltime_is_null_time(start)) continue;
    item.base.all_day = start.is_date;
    std::int64_t begin = ms_of(start);
    icalproperty* recurrence_id = first(c, ICAL_RECURRENCEID_PROPERTY);
    icalproperty* rrule = first(c, ICAL_RRULE_PROPERTY);
    std::vector<icalproperty*> rdates = properties(c, ICAL_RDATE_PROPERTY);
    if (recurrence_id) {
      moved[key].push_back(ms_of(time_of(recurrence_id, c)));
      item.base.recurring = true;
    }
    // A cancelled occurrence only takes its place out of the rule.
    if (cancelled(c)) continue;
    if (!recurrence_id && (rrule || !rdates.empty())) {
      item.repeats = true;
      item.base.recurring = true;
      item.dtstart = start;
      item.length = length;
      for (icalproperty* p : properties(c, ICAL_EXDATE_PROPERTY)) item.skipped.insert(ms_of(time_of(p, c)));
      if (rrule) item.rule.reset(ical->icalrecur_iterator_new(ical->icalproperty_get_rrule(rrule), start));
      if (!item.rule) item.extra.push_back({begin, begin + length});
      for (icalproperty* p : rdates) {
        icaldatetimeperiodtype d = ical->icalproperty_get_rdate(p);
        icaltimetype t = ical->icaltime_is_null_time(d.time) ? d.period.start : d.time;
        if (ical->icaltime_is_null_time(t)) continue;
        // In its own zone, else in the event's.
        if (!t.is_date && !ical->icaltime_is_utc(t)) t.zone = zone_of(p, c).value_or(start.zone);
        std::int64_t s = ms_of(t);
        item.extra.push_back({s, s + length});
      }
      std::sort(item.extra.begin(), item.extra.end());
      f.repeating.push_back(std::move(item));
      continue;
    }
    item.times = {begin, begin + length};
    f.longest = std::max(f.longest, length);
    f.singles.push_back(std::move(item));
  }
  for (Item& r : f.repeating) {
    auto found = moved.find(r.base.id.substr(calendar_id.size() + 1));
    if (found != moved.end()) r.skipped.insert(found->second.begin(), found->second.end());
    std::erase_if(r.extra, [&](const Span& s) { return r.skipped.contains(s.first); });
  }
  std::stable_sort(f.singles.begin(), f.singles.end(),
                   [](const Item& a, const Item& b) { return a.times.first < b.times.first; });
  f.made += f.singles.size() + f.repeating.size();
}

// How much more work a file may do in one look.
struct Allowance {
  std::size_t occurrences = 0;
  Clock::time_point until;
  bool out = false;
  std::size_t steps = 0;
  std::vector<std::string> capped;  // rules cut at kMostOccurrences
};

// Repeating events are worked out in turns of this much work, file by file,
// so that the files that need little are done before a costly one takes
// what all files may spend.
constexpr std::size_t kTurnOccurrences = 4096;
constexpr std::chrono::milliseconds kTurnTime{5};

// What is left of a bound after used (never below nothing).
template <class T>
T left_of(T bound, T used) {
  return bound - std::min(bound, used);
}

// What the file may still do, given what all files held have done.
Allowance allowance(const IcsBounds& b, const File& f, std::pair<std::size_t, std::chrono::nanoseconds> all,
                    Clock::time_point now) {
  Allowance a;
  a.occurrences = std::min(left_of(b.file_occurrences, f.made), left_of(b.all_occurrences, all.first));
  a.until = now + std::min(left_of<std::chrono::nanoseconds>(b.file_time, f.time_spent),
                           left_of<std::chrono::nanoseconds>(b.all_time, all.second));
  return a;
}

// Works the rule out until its occurrences reach until (or it ends, or the
// allowance runs out).
void expand(Item& r, std::int64_t until, Allowance& a) {
  while (r.rule && !r.ended && r.reached < until && !a.out) {
    if (a.occurrences == 0 || (a.steps++ % 256 == 0 && Clock::now() > a.until)) {
      a.out = true;
      break;
    }
    --a.occurrences;
    icaltimetype t = ical->icalrecur_iterator_next(r.rule.get());
    if (ical->icaltime_is_null_time(t) || ++r.walked > kMostOccurrences) {
      if (r.walked > kMostOccurrences) a.capped.push_back(r.base.id);
      r.ended = true;
      break;
    }
    if (!t.is_date && !ical->icaltime_is_utc(t)) t.zone = r.dtstart.zone;
    std::int64_t s = ms_of(t);
    r.reached = std::max(r.reached, s);
    if (r.skipped.contains(s)) continue;
    r.occurrences.push_back({s, s + r.length});
  }
}

bool overlaps(const Span& s, std::int64_t from, std::int64_t to) {
  if (s.second == s.first) return s.first >= from && s.first < to;
  return s.first < to && s.second > from;
}

// The spans of a list sorted by start that overlap the window, none longer
// than longest.
template <class Out>
void in_window(const std::vector<Span>& spans, std::int64_t longest, std::int64_t from, std::int64_t to, Out out) {
  auto first = std::lower_bound(spans.begin(), spans.end(), Span{from - longest, INT64_MIN});
  for (auto it = first; it != spans.end() && it->first < to; ++it)
    if (overlaps(*it, from, to)) out(*it);
}

EventInfo occurrence(const EventInfo& base, const Span& s, const std::set<std::string>& me) {
  EventInfo e = base;
  e.start = s.first;
  e.end = s.second;
  for (AttendeeInfo& a : e.attendees) a.is_me = a.email && me.contains(*a.email);
  e.organizer_is_me = e.organizer && me.contains(*e.organizer);
  return e;
}

bool hidden(const fs::path& p) { return p.filename().string().starts_with("."); }

std::vector<fs::directory_entry> listing(const fs::path& folder, std::error_code& ec) {
  std::vector<fs::directory_entry> out;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
    if (!hidden(it->path())) out.push_back(*it);
  std::sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a.path() < b.path(); });
  return out;
}

bool is_ics(const fs::directory_entry& e) {
  std::error_code ec;
  return e.is_regular_file(ec) && lowered(e.path().extension().string()) == ".ics";
}

}  // namespace

IcsStore::IcsStore(fs::path folder, IcsBounds bounds) : folder_(std::move(folder)), bounds_(bounds) {}
IcsStore::~IcsStore() = default;

std::shared_ptr<IcsStore::File> IcsStore::file(const fs::path& path) {
  std::error_code ec;
  auto time = fs::last_write_time(path, ec);
  std::uintmax_t size = ec ? 0 : fs::file_size(path, ec);
  if (ec) return nullptr;
  auto& cached = files_[path];
  if (cached && cached->time == time && cached->size == size) return cached->ok ? cached : nullptr;
  cached = std::make_shared<File>();
  cached->path = path;
  cached->time = time;
  cached->size = size;
  ++parses_;
  if (size > kLargest) {
    fmt::print(stderr, "Skipped the calendar file {}: it is larger than 64 MiB.\n", path.string());
    return nullptr;
  }
  if (auto loaded = load_ical(); !loaded) {
    fmt::print(stderr, "Skipped the calendar file {}: {:#}\n", path.string(), loaded.error());
    return nullptr;
  }
  std::string text;
  if (files::ReadOutcome read = files::read_whole(path, text, kLargest, false); !read) {
    fmt::print(stderr, "Skipped the calendar file {}: {:#}\n", path.string(),
               files::read_error(path, read, kLargest));
    return nullptr;
  }
  if (has_longer_line(text, bounds_.longest_line)) {
    fmt::print(stderr, "Skipped the calendar file {}: it has a line longer than {} bytes.\n", path.string(),
               bounds_.longest_line);
    return nullptr;
  }
  auto began = Clock::now();
  icalcomponent* root = ical->icalparser_parse_string(text.c_str());
  if (!root || ical->icalcomponent_isa(root) != ICAL_VCALENDAR_COMPONENT) {
    if (root) ical->icalcomponent_free(root);
    fmt::print(stderr, "Skipped the calendar file {}: it does not read as iCalendar.\n", path.string());
    return nullptr;
  }
  drop_fine_zones(root, path);
  cached->root.reset(root);
  cached->ok = true;
  cached->time_spent = Clock::now() - began;
  return cached;
}

std::pair<std::size_t, std::chrono::nanoseconds> IcsStore::spent() const {
  std::pair<std::size_t, std::chrono::nanoseconds> all = dropped_;
  for (const auto& [path, f] : files_)
    if (f->ok) {
      all.first += f->made;
      all.second += f->time_spent;
    }
  return all;
}

bool IcsStore::within(File& f) {
  if (!f.ok) return false;
  auto [made, time] = spent();
  if (f.made <= bounds_.file_occurrences && f.time_spent <= bounds_.file_time && made <= bounds_.all_occurrences &&
      time <= bounds_.all_time)
    return true;
  skip(f);
  return false;
}

void IcsStore::skip(File& f) {
  fmt::print(stderr,
             "Skipped the calendar file {}: it asks for more work than calendars may take ({} occurrences or {} ms "
             "for one file, {} or {} ms for all).\n",
             f.path.string(), bounds_.file_occurrences, bounds_.file_time.count(), bounds_.all_occurrences,
             bounds_.all_time.count());
  // What it did still counts for this look.
  dropped_.first += f.made;
  dropped_.second += f.time_spent;
  f.ok = false;
  f.singles.clear();
  f.repeating.clear();
  f.root.reset();
}

void IcsStore::refresh() {
  calendars_.clear();
  dropped_ = {};
  std::error_code ec;
  if (!fs::exists(folder_, ec) && !ec) {
    files_.clear();
    access_ = CalendarAccess::NoCalendar;
    return;
  }
  std::vector<fs::directory_entry> top = listing(folder_, ec);
  if (ec) {
    access_ = CalendarAccess::Refused;
    return;
  }
  std::set<fs::path> seen;
  auto one_file = [&](const fs::path& path, std::string id, std::string account) {
    seen.insert(path);
    auto f = file(path);
    if (!f) return;
    parse_into(*f, id, path.stem().string());
    if (!within(*f)) return;
    auto cal = std::make_unique<Calendar>();
    cal->choice = {id, f->name.value_or(path.stem().string()), std::move(account)};
    cal->files.push_back(std::move(f));
    calendars_.push_back(std::move(cal));
  };
  for (const auto& entry : top) {
    std::string name = entry.path().filename().string();
    if (is_ics(entry)) {
      one_file(entry.path(), name, "");
      continue;
    }
    if (!entry.is_directory(ec)) continue;
    std::error_code inner;
    for (const auto& sub : listing(entry.path(), inner)) {
      std::string id = name + "/" + sub.path().filename().string();
      if (is_ics(sub)) {
        one_file(sub.path(), id, name);
      } else if (sub.is_directory(inner)) {
        auto cal = std::make_unique<Calendar>();
        std::string title = sub.path().filename().string();
        std::string display;
        if (files::read_whole(sub.path() / "displayname", display, 4096)) {
          display = std::string(strings::trim(display));
          if (!display.empty()) title = display;
        }
        cal->choice = {id, title, name};
        std::error_code vdir;
        for (const auto& one : listing(sub.path(), vdir)) {
          if (!is_ics(one)) continue;
          seen.insert(one.path());
          auto f = file(one.path());
          if (!f) continue;
          parse_into(*f, id, one.path().stem().string());
          if (!within(*f)) continue;
          cal->files.push_back(std::move(f));
        }
        calendars_.push_back(std::move(cal));
      }
    }
  }
  std::erase_if(files_, [&](const auto& kv) { return !seen.contains(kv.first); });
  access_ = calendars_.empty() ? CalendarAccess::NoCalendar : CalendarAccess::Granted;
}

CalendarAccess IcsStore::access() const { return access_; }

std::vector<CalendarChoice> IcsStore::calendars() const {
  std::vector<CalendarChoice> out;
  for (const auto& c : calendars_) out.push_back(c->choice);
  return out;
}

std::vector<std::string> IcsStore::source_titles() const {
  std::vector<std::string> out;
  for (const auto& c : calendars_)
    if (!c->choice.account.empty() && std::find(out.begin(), out.end(), c->choice.account) == out.end())
      out.push_back(c->choice.account);
  return out;
}

std::vector<EventInfo> IcsStore::events(std::int64_t from, std::int64_t to, const std::vector<std::string>& ids,
                                        const std::set<std::string>& me) {
  struct Work {
    const Calendar* cal;
    File* f;
    std::vector<std::string> capped;
    bool done = false;
  };
  std::vector<Work> work;
  for (const auto& cal : calendars_)
    if (std::find(ids.begin(), ids.end(), cal->choice.id) != ids.end())
      for (const auto& f : cal->files)
        if (f->ok) work.push_back({cal.get(), f.get(), {}});
  // Turn by turn until every file has worked its rules out to the window's
  // end or is over a bound.
  for (bool more = true; more;) {
    more = false;
    for (Work& w : work) {
      if (w.done) continue;
      File& f = *w.f;
      auto began = Clock::now();
      Allowance bound = allowance(bounds_, f, spent(), began);
      Allowance turn;
      turn.occurrences = std::min(bound.occurrences, kTurnOccurrences);
      turn.until = std::min(bound.until, began + kTurnTime);
      for (Item& r : f.repeating) expand(r, to, turn);
      std::size_t used = std::min(bound.occurrences, kTurnOccurrences) - turn.occurrences;
      f.made += used;
      f.time_spent += Clock::now() - began;
      w.capped.insert(w.capped.end(), turn.capped.begin(), turn.capped.end());
      if (!turn.out) {
        w.done = true;
      } else if (used >= bound.occurrences || Clock::now() > bound.until) {
        skip(f);
        w.done = true;
      } else {
        more = true;
      }
    }
  }
  std::vector<EventInfo> out;
  for (const Work& w : work) {
    const File& f = *w.f;
    if (!f.ok) continue;
    auto add = [&](const EventInfo& base, const Span& s) {
      out.push_back(occurrence(base, s, me));
      out.back().calendar = w.cal->choice.title;
    };
    auto first = std::lower_bound(f.singles.begin(), f.singles.end(), from - f.longest,
                                  [](const Item& i, std::int64_t t) { return i.times.first < t; });
    for (auto it = first; it != f.singles.end() && it->times.first < to; ++it)
      if (overlaps(it->times, from, to)) add(it->base, it->times);
    for (const Item& r : f.repeating) {
      in_window(r.occurrences, r.length, from, to, [&](const Span& s) { add(r.base, s); });
      in_window(r.extra, r.length, from, to, [&](const Span& s) { add(r.base, s); });
    }
    for (const std::string& id : w.capped)
      fmt::print(stderr, "The repeating event {} has more than {} occurrences: the rest are left out.\n", id,
                 kMostOccurrences);
  }
  std::stable_sort(out.begin(), out.end(), [](const EventInfo& a, const EventInfo& b) { return a.start < b.start; });
  return out;
}

std::vector<EventInfo> FakeCalendarStore::events(std::int64_t from, std::int64_t to,
                                                 const std::vector<std::string>& ids,
                                                 const std::set<std::string>& me) {
  ++queries;
  std::vector<EventInfo> out;
  for (const Event& e : all) {
    if (std::find(ids.begin(), ids.end(), e.calendar_id) == ids.end()) continue;
    if (!overlaps({e.info.start, e.info.end}, from, to)) continue;
    out.push_back(occurrence(e.info, {e.info.start, e.info.end}, me));
  }
  return out;
}

}  // namespace platform

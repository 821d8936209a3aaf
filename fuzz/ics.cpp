// The calendars folder's .ics reader (libical): one calendar file, its
// events in a two-day window (repeating ones worked out that far) and the
// calendars listed.
#include <chrono>

#include "fuzz/fuzz.h"
#include "platform/calendar_store.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto folder = fuzz::scratch() / "calendars";
  fuzz::put(folder / "work.ics", fuzz::text(data, size));
  platform::IcsStore store(folder);
  store.refresh();
  (void)store.access();
  std::vector<std::string> ids;
  for (const auto& c : store.calendars()) ids.push_back(c.id);
  (void)store.source_titles();
  // 2027-01-01 to 2027-01-03, UTC.
  const std::int64_t from = 1798761600000, to = from + 2 * 86400000;
  auto events = store.events(from, to, ids, {"me@example.com"});
  // An event of no length is in the window when it starts there.
  for (const auto& e : events)
    FUZZ_CHECK(e.end == e.start ? e.start >= from && e.start < to : e.end > from && e.start < to, e.id);
  return 0;
}

// calendar.json: the link to a calendar event, read from text and from a
// value in memory, which agree. The text reader alone refuses a key given
// twice (a value holds each once), and it skips an unknown member by its
// syntax, so a number out of range there fails only the value.
#include "core/records.h"
#include "fuzz/records.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text = fuzz::text(data, size);
  Result<CalendarLink> link = fuzz::record<CalendarLink>(text);
  if (!link) return 0;
  Result<Json> raw = files::parse_repaired<Json>(text);
  if (!raw) return 0;
  Result<CalendarLink> value = CalendarLink::deserialize(*raw);
  FUZZ_CHECK(value && *value == *link, "text and value readers disagree");
  return 0;
}

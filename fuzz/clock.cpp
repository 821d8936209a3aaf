// The clock texts the screens show for a moment in seconds (the one of
// every screen, and the flagged words'), from a number as it is and from
// note.json's actions as My actions lists them.
#include <cmath>
#include <cstring>

#include "app/model/flagged.h"
#include "app/model/my_actions.h"
#include "app/model/recording.h"
#include "core/strings.h"
#include "fuzz/fuzz.h"

namespace {

// "m:ss" or "h:mm:ss": digits, then one or two pairs of digits after colons.
bool clock_like(const std::string& t) {
  auto colon = t.find(':');
  if (colon == 0 || colon == std::string::npos) return false;
  for (size_t i = 0; i < t.size(); ++i) {
    bool digit = t[i] >= '0' && t[i] <= '9';
    if (i < colon ? !digit : (i - colon) % 3 == 0 ? t[i] != ':' : !digit) return false;
  }
  size_t tail = t.size() - colon;
  return tail == 3 || tail == 6;
}

void check(double seconds) {
  const std::string texts[] = {strings::clock_text(seconds), dictionary::time_text(seconds)};
  for (const auto& t : texts) FUZZ_CHECK(clock_like(t), t + " for " + std::to_string(seconds));
  // Far past any real length the screens may stop counting; up to there they agree.
  if (!(seconds > 1e12))
    for (const auto& t : texts) FUZZ_CHECK(t == texts[0], t + " and " + texts[0]);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size >= 8) {
    double seconds;
    std::memcpy(&seconds, data, 8);
    check(seconds);
  }
  // The input as note.json: the times its actions give.
  auto folder = fuzz::scratch() / "library" / "20270101-100000";
  static const bool made = [&] {
    fuzz::put(folder / "meta.json", R"({"id": "20270101-100000", "title": "Planning", "status": "done", "kind": "conversation"})");
    return true;
  }();
  (void)made;
  fuzz::put(folder / "note.json", fuzz::text(data, size));
  std::optional<Recording> r = Recording::load(folder);
  FUZZ_CHECK(r, "a recording with a good meta.json did not load");
  if (!r->note) return 0;
  for (const Action& a : r->note->actions)
    for (double at : a.at) check(at);
  std::vector<Recording> list;
  list.push_back(std::move(*r));
  for (const auto& line : actions::lines(list, true, moment::Date{2027, 1, 1}))
    if (!line.time.empty()) FUZZ_CHECK(clock_like(line.time), line.time);
  return 0;
}

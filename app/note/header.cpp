/*
 * Builds the data behind the note's header afresh from a recording. header() splits the title,
 * gathers the facts in a fixed order and, outside memos, turns each speaker into a chip through
 * person(), which weighs the speaker's confirmation against how the name was found. Nothing is
 * kept between calls.
 */
#include "app/note/header.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "app/model/shown.h"
#include "core/moment.h"

namespace note {
namespace {

// The speaker's "confirmed" as yes, no or unset.
std::optional<bool> confirmation(const Speaker& s) {
  // The stored answer is asked first, so a no there holds even when confirmed is set.
  if (s.confirmation) return s.confirmation;
  if (s.confirmed) return true;
  return std::nullopt;
}

Person person(const Speaker& s) {
  std::string display = shown::cut(s.display);
  if (s.is_owner) return {display + " (you)", 0};
  auto confirmed = confirmation(s);
  if (!s.name) return confirmed == true ? Person{display, 1} : Person{shown::cut(s.label) + " \u00b7 name", 2};
  // A sure name, or one whose source is "voice", stands unless it was refused; another needs a
  // yes, or high confidence with no answer yet. High confidence plus a no thus ends in state 2.
  bool settled = (s.sure == true || s.source == "voice") ? confirmed != false
                                                 : confirmed == true || (!confirmed && s.confidence == "high");
  return settled ? Person{display, 1} : Person{shown::cut(*s.name) + " \u00b7 confirm", 2};
}

}  // namespace

std::string duration_text(double seconds) {
  // The limit is tested before rounding: 59.7 stays in seconds as 60, while 90 is 1.5 minutes and
  // rounds to 2.
  if (seconds < 60) return fmt::format("{} s", std::max(1.0, std::round(seconds)));
  return fmt::format("{} min", std::max(1.0, std::round(seconds / 60)));
}

void header(Header& out, const Recording& r, const FolderIcon& folder_icon) {
  out = Header{};
  std::string title = Recording::title(r);
  std::vector<std::string> words;
  // Empty pieces between spaces are dropped, so title_head joins its words by single spaces; a
  // title of spaces alone goes whole into title_tail.
  for (std::size_t i = 0; i <= title.size();) {
    std::size_t j = std::min(title.find(' ', i), title.size());
    if (j > i) words.push_back(title.substr(i, j - i));
    i = j + 1;
  }
  if (words.empty()) {
    out.title_tail = title;
  } else {
    out.title_tail = words.back();
    for (std::size_t i = 0; i + 1 < words.size(); ++i) out.title_head += (i ? " " : "") + words[i];
  }

  bool memo = r.is_memo();
  if (auto at = Recording::recorded_at(r))
    out.facts.push_back({"clock",
                         fmt::format("{} {} {} \u00b7 {:02}:{:02}", moment::weekday_short(at->weekday), at->date.day,
                                     moment::month_short(at->date.month), at->hour, at->minute),
                         "", 0, 0, 1});
  if (memo) {
    std::optional<double> d = r.meta.duration;
    if (!d) d = Recording::last_end(r);
    if (d) out.facts.push_back({"timer", duration_text(*d), "", 0, 0, 1});
  }
  RunState state = Recording::run_state(r);
  out.facts.push_back({memo ? "mic" : "bubble.left.and.bubble.right", memo ? "Memos" : "Conversations", "kind", 1, 0,
                       std::uint8_t(state == RunState::Done)});
  if (r.state->folder)
    out.facts.push_back({folder_icon(*r.state->folder) + ".fill", shown::cut(*r.state->folder), "folder", 1, 0, 1});
  else
    out.facts.push_back({"folder", "No folder", "folder", 1, 0, 1});
  if (memo) {
    out.facts.push_back({"", "Just you", "", 0, 1, 0});
  } else {
    const auto& c = r.calendar;
    // An event id without a title counts as no event, since there would be nothing to show.
    bool linked = c && c->event_id && c->title;
    out.facts.push_back({"calendar", linked ? shown::cut(*c->title) : "No event", "calendar", 1, 0, 1});
    for (const auto& s : Recording::speakers(r)) out.people.push_back(person(s));
  }
  out.pending = state == RunState::Waiting || state == RunState::Processing;
}

}  // namespace note

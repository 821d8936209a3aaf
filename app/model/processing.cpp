#include "app/model/processing.h"

#include "app/model/library_list.h"

namespace processing {

std::optional<Card> card(const std::vector<Recording>& recordings, bool, const moment::Local&) {
  auto line = library::queue(recordings);
  if (line.empty()) return std::nullopt;
  const Recording& r = *line.front();
  Card c;
  c.title = Recording::short_title(r);
  c.step = library::step_label(r);
  if (r.meta.progress) c.progress = *r.meta.progress;
  c.detail = library::status(r, 0).text;
  return c;
}

}  // namespace processing

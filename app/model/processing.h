// The sidebar's processing box: the first recording in line.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "app/model/recording.h"
#include "core/moment.h"

namespace processing {

struct Card {
  std::string title;
  std::string step;
  double progress = -1;
  std::string detail;
};

// None when nothing is in line.
std::optional<Card> card(const std::vector<Recording>& recordings, bool paused, const moment::Local& now);

}  // namespace processing

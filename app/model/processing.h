// Where a recording stands in the pipeline: the processing pane of the note
// screen and the sidebar's processing box, as plain records.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "app/model/recording.h"
#include "core/moment.h"

namespace processing {

// One step of the pane. state: 0 pending, 1 done, 2 the current step of a
// run that runs, stopped, failed or waits for Claude. icon: empty for the
// running step (a spinner shows). progress: -1 without an estimate.
struct Step {
  std::string title;
  std::string detail;
  std::string icon;
  int state = 0;
  float progress = -1;
  bool operator==(const Step&) const = default;
};

struct Button {
  std::string label;
  bool primary = false;
  bool operator==(const Button&) const = default;
};

struct Pane {
  std::string facts;
  std::string error;
  std::vector<Step> steps;
  std::string message;
  std::vector<Button> buttons;
  bool has_log = false;
  bool needs_claude = false;
};

struct Card {
  std::string title;
  std::string step;
  double progress = -1;
  std::string detail;
};

// The title of the recording's current step (meta "step", 1 to 6).
std::string step_title(const Recording& r);

// "less than a minute left", "about {} min left"; none without an estimate.
std::optional<std::string> time_left_phrase(std::optional<double> seconds);

// The pane of one recording; `recordings` serve the estimate and the place
// in line. While the queue is paused the first in line reads "paused".
Pane pane(const Recording& r, std::span<const Recording> recordings, const moment::Local& now, bool paused = false);

// None when nothing is in line.
std::optional<Card> card(std::span<const Recording> recordings, bool paused, const moment::Local& now);

}  // namespace processing

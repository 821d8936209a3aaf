// The steps a redo can start from, what each produced last time, and the
// redo's estimate: plain computation on a loaded recording.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/model/recording.h"

struct RedoStep {
  std::string key;
  std::string title;
  std::string explanation;
  std::string replaces;
  std::vector<std::string> pipeline_steps;
  bool to_claude = false;
};

namespace reprocess {

// The five redo steps in order, in the memo's or the conversation's words.
std::vector<RedoStep> steps(bool memo);

// A speaker whose name holds: "sure" when present, else a name that is
// confirmed, found by voice or of high confidence.
bool settled(const Speaker& s);

// "{} s" under a minute, else "{} min"; at least 1, halves away from zero.
std::string short_duration(double seconds);

// What the step produced last time; none when that cannot be said.
std::optional<std::string> result(const Recording& r, const RedoStep& step);

// The first character in full upper case, and a full stop.
std::string sentence(std::string_view text);

// The recorded seconds of the step's pipeline steps, those recorded only.
std::vector<double> last_seconds(const Recording& r, const RedoStep& step);

// What a redo from `start` writes again, in step order.
std::vector<std::string> written(const std::vector<RedoStep>& steps, std::optional<std::size_t> start);

// The names of the confirmed speakers that are not the user, in order.
std::vector<std::string> kept(const std::vector<Speaker>& speakers);

struct Estimate {
  double seconds = 0;
  std::string text;  // "about 5 s", "about 2 min"
};
// The redo estimate for the steps from `start` on.
Estimate estimate(const Recording& r, const std::vector<RedoStep>& steps, std::size_t start);

}  // namespace reprocess

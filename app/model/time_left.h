// How far a run is and how long it has left, from what earlier runs took.
#pragma once

#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "app/model/recording.h"
#include "core/moment.h"

struct TimeLeft {
  // Seconds of work per second of audio, for the four steps on this computer.
  std::map<std::string, double, std::less<>> rates;
  // Seconds of work for the two Claude steps.
  std::map<std::string, double, std::less<>> claude_seconds;

  static TimeLeft make(std::span<const Recording> recordings);
  // The expected seconds of a step; none for a step on this computer
  // when the length is unknown, and for an unknown key.
  std::optional<double> expected(std::string_view key, std::optional<double> length) const;
  std::optional<double> step_fraction(const Recording& r, const moment::Local& now) const;
  std::optional<double> remaining(const Recording& r, const moment::Local& now) const;
};

namespace time_left {

// meta "duration", else the end of the transcript's last turn.
std::optional<double> length(const Recording& r);

}  // namespace time_left

/*
 * Estimates a run's progress and remaining time from the step times of earlier recordings. make()
 * starts from built-in figures and replaces those it has samples for; expected() turns them into
 * seconds for one step. step_fraction() and remaining() combine that with the recording's own
 * progress and the time since its current step began.
 */
#include "app/model/time_left.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {


// Steps are stored from 1; the clamp keeps kSteps[step - 1] inside the six entries whatever the
// metadata says.
int clamped_step(const Recording& r) {
  return r.meta.step ? int(std::clamp<std::int64_t>(*r.meta.step, 1, 6)) : 1;
}

// Seconds since the step began, whole milliseconds; none without a start.
std::optional<double> elapsed(const Recording& r, const moment::Local& now) {
  if (!r.meta.step_started_at) return std::nullopt;
  auto start = moment::parse(*r.meta.step_started_at);
  if (!start) return std::nullopt;
  double ms = std::floor(((now.seconds - start->seconds) + (now.fraction - start->fraction)) * 1000);
  return ms / 1000;
}

}  // namespace

namespace time_left {

std::optional<double> length(const Recording& r) {
  if (r.meta.duration) return *r.meta.duration;
  if (auto end = Recording::last_end(r)) return end;
  return std::nullopt;
}

}  // namespace time_left

TimeLeft TimeLeft::make(std::span<const Recording> recordings) {
  TimeLeft t;
  t.rates = {{"audio", 0.004}, {"diarize", 0.09}, {"transcribe", 0.16}, {"turns", 0.001}};
  t.claude_seconds = {{"analyse", 60}, {"synthese", 80}};
  std::map<std::string, std::vector<double>, std::less<>> samples;
  for (const Recording& r : recordings) {
    if (!r.meta.step_seconds || r.meta.step_seconds->empty()) continue;
    auto len = time_left::length(r);
    // Recordings under five minutes, or of unknown length, give no samples, so the division below
    // never meets a zero length.
    if (!len || *len < 300) continue;
    for (const auto& [key, seconds] : *r.meta.step_seconds) {
      if (t.rates.contains(key))
        samples[key].push_back(seconds / *len);
      else if (t.claude_seconds.contains(key))
        samples[key].push_back(seconds);
    }
  }
  // A single sample is enough to replace a built-in figure. Two runs at 0.10 and 0.20 seconds per
  // second of audio give 0.15.
  for (const auto& [key, list] : samples) {
    double sum = 0;
    for (double v : list) sum += v;
    (t.rates.contains(key) ? t.rates : t.claude_seconds)[key] = sum / double(list.size());
  }
  return t;
}

std::optional<double> TimeLeft::expected(std::string_view key, std::optional<double> length) const {
  if (auto it = claude_seconds.find(key); it != claude_seconds.end()) return it->second;
  // For 600 seconds of audio at a rate of 0.16 this gives 96 seconds.
  if (auto it = rates.find(key); it != rates.end() && length) return *length * it->second;
  return std::nullopt;
}

std::optional<double> TimeLeft::step_fraction(const Recording& r, const moment::Local& now) const {
  // Reported progress wins over the estimate from the clock.
  if (r.meta.progress) return *r.meta.progress;
  std::string_view key = kSteps[clamped_step(r) - 1];
  auto gone = elapsed(r, now);
  if (!gone) return std::nullopt;
  auto e = expected(key, time_left::length(r));
  if (!e || *e <= 0) return std::nullopt;
  // A step that overruns its estimate stays at 95% rather than looking finished.
  return std::min(*gone / *e, 0.95);
}

std::optional<double> TimeLeft::remaining(const Recording& r, const moment::Local& now) const {
  std::optional<int> current;
  if (Recording::run_state(r) == RunState::Processing) current = clamped_step(r) - 1;
  double gone = elapsed(r, now).value_or(0);
  std::optional<double> p;
  // Early progress is ignored because dividing by it exaggerates: 1% after 2 seconds would
  // foretell 198 more.
  if (r.meta.progress && *r.meta.progress > 0.05) p = *r.meta.progress;
  auto len = time_left::length(r);
  double sum = 0;
  for (int i = 0; i < 6; ++i) {
    bool is_current = current && *current == i;
    if (!is_current && Recording::is_step_done(r, i)) continue;
    auto e = expected(kSteps[i], len);
    // One unfinished step without an estimate makes the whole total unknown, rather than too
    // small.
    if (!e) return std::nullopt;
    // Later steps count in full. The current one extrapolates from progress: 25% after 30 seconds
    // leaves 0.75 * 30 / 0.25 = 90. Without progress it is the estimate less the time gone, but at
    // least a tenth of it: 60 expected and 58 gone leaves 6, not 2.
    if (!current || i > *current)
      sum += *e;
    else if (is_current)
      sum += p ? (1 - *p) * gone / *p : std::max(*e - gone, 0.1 * *e);
  }
  return sum;
}

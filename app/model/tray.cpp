/*
 * Derives the tray menu, its microphone submenu and the hover text from one State, keeping nothing
 * between calls. Each Row carries the Action its click stands for, and rows that merely inform are
 * disabled with Action::None. The order in which rows are pushed is the order in the menu.
 */
#include "app/model/tray.h"

namespace tray {

std::vector<Row> rows(const State& s) {
  std::vector<Row> out;
  if (s.recording) out.push_back({"Recording · " + s.elapsed, false, false, Action::None});
  if (s.recording && !s.warning.empty()) out.push_back({s.warning, false, false, Action::None});
  if (s.recording) out.push_back({"Stop and Process", true, false, Action::Stop});
  if (s.can_record) out.push_back({"Record", true, false, Action::Record});
  if (!s.status.empty()) out.push_back({s.status, false, false, Action::None});
  // Left out only while recording with no new recording possible.
  if (!s.recording || s.can_record) out.push_back({"Microphone", true, false, Action::Microphones});
  out.push_back({"", false, true, Action::None});
  out.push_back({"Open kavro", true, false, Action::Open});
  out.push_back({"Quit kavro", true, false, Action::Quit});
  return out;
}

std::vector<MicRow> mic_rows(const State& s) {
  std::vector<MicRow> out;
  out.reserve(s.mics.size());
  // A choice without a key is shown but can't be picked; the check mark comes from the icon's name
  // alone.
  for (const MicChoice& m : s.mics) out.push_back({m.title, m.key, !m.key.empty(), m.icon == "checkmark"});
  return out;
}

std::string tooltip(const State& s) {
  if (!s.recording) return "kavro";
  // No text shows beside a tray icon here, so the running time goes here.
  return s.elapsed.empty() ? "kavro, recording" : "kavro, recording · " + s.elapsed;
}

}  // namespace tray

// The menu of the tray icon as rows computed from the tray's state, so the
// window-system side only draws them.
#pragma once

#include <string>
#include <vector>

namespace tray {

struct MicChoice {
  std::string key;
  std::string icon;
  std::string title;
};

// What the tray shows, as the call display writes it.
struct State {
  std::string status;
  bool can_record = false;
  bool recording = false;
  std::string elapsed;
  std::string warning;
  std::vector<MicChoice> mics;
};

enum class Action { None, Stop, Record, Microphones, Open, Quit };

struct Row {
  std::string title;  // empty for the separator
  bool enabled = false;
  bool separator = false;
  Action action = Action::None;
  bool operator==(const Row&) const = default;
};

struct MicRow {
  std::string title;
  std::string key;
  bool enabled = false;  // also checkable
  bool checked = false;
  bool operator==(const MicRow&) const = default;
};

// The menu's rows, top to bottom.
std::vector<Row> rows(const State& s);
// The microphone submenu's rows, in the choices' order.
std::vector<MicRow> mic_rows(const State& s);
// The icon's hover text.
std::string tooltip(const State& s);

}  // namespace tray

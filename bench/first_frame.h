// What the start-up benchmarks share: a program spawned offscreen at scale 2
// in snapshot mode without steps (its preferences and homes under root), its
// render loop logging each frame with the boot clock's stamp, and the stamp of
// the first frame it drew.
#pragma once

#include <chrono>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "core/process.h"

namespace bench {

// Seconds on the monotonic clock the frame stamps use.
inline double now_seconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

inline process::Command first_frame_command(const std::string& program, std::vector<std::string> args,
                                            const std::filesystem::path& root) {
  process::Command cmd(program, std::move(args));
  cmd.unset = {"KAVRO_LIBRARY", "QT_SCALE_FACTOR"};
  cmd.set = {{"QT_QPA_PLATFORM", "offscreen"},
             {"QT_SCALE_FACTOR", "2"},
             {"QT_LOGGING_RULES", "qt.scenegraph.time.renderloop=true;kavro.start.info=true"},
             {"QT_MESSAGE_PATTERN", "%{time boot} %{category} %{message}"},
             {"KAVRO_PREFS", (root / "settings.json").string()},
             {"KAVRO_HOME", (root / "home").string()},
             {"XDG_DATA_HOME", (root / "xdg").string()},
             {"KAVRO_SNAPSHOT", (root / "shot").string()},
             {"KAVRO_STEPS", ""}};
  cmd.in = process::Stdio::Null;
  cmd.out = process::Stdio::Null;
  cmd.err = process::Stdio::Pipe;
  return cmd;
}

// The stamp of the first frame in the program's error stream, if it drew
// one; with after, of the first frame drawn after the line that holds it.
inline std::optional<double> first_frame_stamp(const std::string& err, const char* after = nullptr) {
  std::istringstream lines(err);
  std::string line;
  bool past = after == nullptr;
  while (std::getline(lines, line)) {
    if (!past) past = line.find(after) != std::string::npos;
    else if (line.find("qt.scenegraph.time.renderloop Frame rendered") != std::string::npos) return std::stod(line);
  }
  return std::nullopt;
}

// The line kavro-app logs once it made the open note it held back from its
// first frame.
inline constexpr const char* kNoteMade = "kavro.start the open note is made";

}  // namespace bench

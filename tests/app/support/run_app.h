// Runs the built kavro-app with a private home for everything it writes.
#pragma once

#include <chrono>
#include <string>
#include <utility>
#include <vector>

#include "core/process.h"
#include "tests/support/temp_dir.h"

struct AppRun {
  int code;
  std::string out, err;
};

// The command line of the built program, offscreen, its output captured.
inline process::Command app_command(const TempDir& dir, std::vector<std::string> args,
                                    std::vector<std::pair<std::string, std::string>> env = {}) {
  process::Command cmd(KAVRO_BINARY_DIR "/bin/kavro-app", std::move(args));
  cmd.unset = {"KAVRO_SNAPSHOT", "KAVRO_LIBRARY", "KAVRO_STEPS", "QT_SCALE_FACTOR"};
  cmd.set = {{"KAVRO_PREFS", (dir / "settings.json").string()},
             {"KAVRO_HOME", (dir / "home").string()},
             {"XDG_DATA_HOME", (dir / "xdg").string()},
             {"QT_QPA_PLATFORM", "offscreen"}};
  for (auto& e : env) cmd.set.push_back(std::move(e));
  cmd.in = process::Stdio::Null;
  cmd.out = process::Stdio::Pipe;
  cmd.err = process::Stdio::Pipe;
  return cmd;
}

inline AppRun run_app(const TempDir& dir, std::vector<std::string> args,
                      std::vector<std::pair<std::string, std::string>> env = {}) {
  auto out = process::run(app_command(dir, std::move(args), std::move(env)), {}, std::chrono::seconds(60));
  if (!out) throw std::runtime_error(out.error().full());
  return {out->status.code, out->out, out->err};
}

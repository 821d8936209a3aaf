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

// The test's own runtime folder, so that runs of other tests are never
// taken for a running copy.
inline std::filesystem::path runtime_folder(const TempDir& dir) {
  std::filesystem::path runtime = dir / "runtime";
  std::filesystem::create_directories(runtime);
  std::filesystem::permissions(runtime, std::filesystem::perms::owner_all);
  return runtime;
}

// The command line of the built program, offscreen, its output captured.
inline process::Command app_command(const TempDir& dir, std::vector<std::string> args,
                                    std::vector<std::pair<std::string, std::string>> env = {}) {
  process::Command cmd(KAVRO_BINARY_DIR "/bin/kavro-app", std::move(args));
  cmd.unset = {"KAVRO_SNAPSHOT", "KAVRO_LIBRARY", "KAVRO_STEPS", "QT_SCALE_FACTOR"};
  cmd.set = {{"KAVRO_PREFS", (dir / "settings.json").string()},
             {"KAVRO_HOME", (dir / "home").string()},
             {"XDG_DATA_HOME", (dir / "xdg").string()},
             {"XDG_RUNTIME_DIR", runtime_folder(dir).string()},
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

// The built program linked into dir/bin beside a stand-in pipeline command
// `kavro` with the script's body; the program's path.
inline std::filesystem::path app_beside(const TempDir& dir, const std::string& kavro_script) {
  namespace fs = std::filesystem;
  fs::create_directories(dir / "bin");
  fs::path app = dir / "bin/kavro-app";
  std::error_code ec;
  fs::remove(app, ec);
  fs::create_hard_link(KAVRO_BINARY_DIR "/bin/kavro-app", app, ec);
  if (ec) fs::copy_file(KAVRO_BINARY_DIR "/bin/kavro-app", app);
  dir.write("bin/kavro", kavro_script);
  fs::permissions(dir / "bin/kavro", fs::perms::owner_all);
  return app;
}

// Runs that program in snapshot mode on dir/data with the steps.
inline AppRun run_beside(const TempDir& dir, const std::filesystem::path& app, const std::string& steps) {
  process::Command cmd = app_command(dir, {"--library", (dir / "data").string()},
                                     {{"KAVRO_SNAPSHOT", (dir / "app").string()}, {"KAVRO_STEPS", steps}});
  cmd.program = app.string();
  auto out = process::run(cmd, {}, std::chrono::seconds(60));
  if (!out) throw std::runtime_error(out.error().full());
  return {out->status.code, out->out, out->err};
}

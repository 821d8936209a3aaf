// What the benchmarks of the windowed program share: the --recordings
// option and a Controller over a library with a private home.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include <fmt/format.h>

#include "app/controller.h"
#include "core/files.h"
#include "core/json.h"
#include "core/state_file.h"
#include "app/startup.h"

namespace app_bench {

// The number after --recordings, else `fallback`.
inline std::size_t recordings(int argc, char** argv, std::size_t fallback = 10000) {
  for (int i = 1; i + 1 < argc; ++i)
    if (std::string(argv[i]) == "--recordings") return std::strtoul(argv[i + 1], nullptr, 10);
  return fallback;
}

// Writes a generated file whole; exits when it cannot.
inline void write(const std::filesystem::path& p, const Json& j) {
  if (auto w = state_file::replace(p, files::render(j)); !w) {
    fmt::print(stderr, "{:#}\n", w.error());
    std::exit(1);
  }
}

// The two-hour conversation's meta.json.
inline void two_hour_meta(const std::filesystem::path& folder) {
  std::filesystem::create_directories(folder);
  write(folder / "meta.json", Json::parse(R"({"id": "20990101-100000", "recorded_at": "2099-01-01T10:00:00+01:00",
    "duration": 7200, "source": "call", "kind": "conversation", "status": "done"})"));
}

// Settings, home and data folders under `root`; offscreen unless a
// platform is set. Before the QApplication is made.
inline void environment(const std::filesystem::path& root) {
  setenv("KAVRO_PREFS", (root / "settings.json").c_str(), 1);
  setenv("KAVRO_HOME", (root / "home").c_str(), 1);
  setenv("XDG_DATA_HOME", (root / "xdg").c_str(), 1);
  if (!getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
}

// The Controller over `library`; exits when it cannot be made.
inline std::shared_ptr<Controller> controller(const std::filesystem::path& library) {
  auto made = startup::make_controller(library, Prefs::load(), false);
  if (!made) {
    fmt::print(stderr, "{:#}\n", made.error());
    std::exit(1);
  }
  return *made;
}

}  // namespace app_bench

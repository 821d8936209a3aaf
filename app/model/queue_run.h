// One pipeline run: finding the command and its companions, the run's
// environment, run.log's header, and starting the command with its
// keep-awake tool.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/error.h"
#include "core/process.h"

struct Prefs;
struct Recording;

namespace queue {

// The pipeline run in progress.
struct Run {
  std::string id;
  process::Child child;
  std::optional<process::Child> keep_awake;
  std::uintmax_t log_start = 0;  // where this run's output begins in run.log
};

// How runs are made.
struct Launcher {
  std::filesystem::path library;
  // The running executable; empty: /proc/self/exe.
  std::filesystem::path self;
  // The keep-awake tool; empty: none.
  std::string keep_awake;
  // The login shell's search path, when known.
  std::optional<std::string> login_path;
  // The stored Anthropic key, when the environment has none.
  std::function<std::optional<std::string>()> stored_key;
};

// KAVRO_MODELS when set and not empty, else "models" in the program's own
// folder (KAVRO_HOME is not consulted).
std::filesystem::path models_folder();

// A companion program: beside the executable, else <checkout>/target/release
// under the first folder from the executable up, then the fallback folder,
// that holds Cargo.toml.
std::optional<std::filesystem::path> tool(std::string_view name, const std::filesystem::path& exe,
                                          const std::filesystem::path& fallback);

// The last line that is not blank, trimmed.
std::optional<std::string> last_line(std::string_view text);

// The variables a run sets or replaces in the program's own environment,
// for the working folder `home`.
std::vector<std::pair<std::string, std::string>> run_environment(const Launcher& how, const std::filesystem::path& home,
                                                                 const Prefs& prefs);

// Starts the pipeline command for the recording, after run.log's header;
// the error is the one the recording's meta.json is to show.
Result<Run> start_run(const Launcher& how, const Recording& r, const Prefs& prefs);

}  // namespace queue

// The speakers of a recording as the speakers sheet lists them, and saving
// the names the user gave.
#pragma once

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/error.h"
#include "core/transcript.h"

namespace speakers {

struct Row {
  std::optional<std::pair<double, double>> longest;
  std::string label;
  std::string detail;
  std::string evidence;
  std::string name;
  std::string status;  // "you", "you, by voice", "confirmed", "sure", "unsure", "unknown"
  bool certain = false;
  int group = 0;  // 0 the user, 1 settled, 2 still to check
};

// One row per speaker, in the speakers' order.
std::vector<Row> rows(const std::vector<Speaker>& speakers, const std::vector<library::Turn>* turns);

// One change: a label and its new name, or none to clear it.
using Change = std::pair<std::string, std::optional<std::string>>;

// Rewrites the folder's speakers.json with the changes, whole.
Result<> save(const std::filesystem::path& folder, const std::vector<Change>& changes);

// Has the pipeline command beside this program render the recordings again.
Result<> render(const std::filesystem::path& library, const std::vector<std::string>& ids);
// The same with the pipeline command beside `exe`, killed after `limit`.
Result<> render(const std::filesystem::path& library, const std::vector<std::string>& ids,
                const std::filesystem::path& exe, std::chrono::milliseconds limit = std::chrono::seconds(120));

}  // namespace speakers

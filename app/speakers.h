// The speakers of a recording as the speakers sheet lists them, and saving
// the names the user gave.
#pragma once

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
  std::string status;
  bool sure = false;
  int tone = 0;
};

// One row per speaker, in the speakers' order.
std::vector<Row> rows(const std::vector<Speaker>& speakers, const std::vector<library::Turn>* turns);

// One change: a label and its new name, or none to clear it.
using Change = std::pair<std::string, std::optional<std::string>>;

// Rewrites the folder's speakers.json with the changes, whole.
Result<> save(const std::filesystem::path& folder, const std::vector<Change>& changes);

// Has the pipeline command beside this program render the recordings again.
Result<> render(const std::filesystem::path& library, const std::vector<std::string>& ids);

}  // namespace speakers

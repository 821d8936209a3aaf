// Importing the finished meetings of the Wispr Flow app.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "core/error.h"
#include "core/import_books.h"
#include "core/json.h"

namespace importers {

// One row of Wispr Flow's Meetings table.
struct Meeting {
  std::string id;
  std::string title;
  std::string created_at;
  std::optional<double> recorded_ms;
  std::optional<std::string> summary;
  std::optional<std::string> participant_names;
  std::optional<std::string> speaker_map;
  // Why the row does not read (a column of another type), or empty; the
  // fields before hold what could be read of it.
  std::string unreadable;
};

// The finished meetings of a copy of flow.sqlite, oldest first. A row that
// does not read is kept with its cause; only the database's own failures
// fail the whole.
Result<std::vector<Meeting>> wispr_meetings(const std::filesystem::path& database);

// The transcript objects of a meeting folder: refined.ndjson, else
// live.ndjson; every line that is an object with a "text" key.
Json wispr_transcript(const std::filesystem::path& meeting_folder);

// Null for absent or empty text, the JSON value the text holds, else the
// text itself as a JSON string.
Json parse_json(const std::optional<std::string>& text);

// Imports the meetings that ended, were not imported before and whose audio
// has not changed for a minute before `reference`. A meeting that cannot be
// imported for itself (its row, its date, its id, an audio that is no
// regular file) is left out with a report line; the others still go in.
Result<Imported> wispr(const std::filesystem::path& library, const std::filesystem::path& wispr_folder,
                       bool dry_run, Moment reference);

}  // namespace importers

// The bookkeeping both importers share: file stems, what was imported
// before, putting an imported audio file in line, and reading dates.
#pragma once

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/error.h"
#include "core/json.h"

// A recording of the service that a run left out, and why; later runs try
// it again.
struct LeftOut {
  std::optional<std::string> id;  // the service's identifier, when it reads
  std::string name;               // how the report line names it
  std::string cause;
};

// The result of one import run.
struct Imported {
  std::vector<std::string> imported;  // identifiers put in line, in order
  std::vector<std::string> report;    // report lines, in order
  std::vector<LeftOut> left_out;      // each also has its report line
};

namespace importers {

using Moment = std::chrono::system_clock::time_point;

// "%Y%m%d-%H%M%S" of the start in local time, "-", then the first eight
// characters of the service's identifier, keeping only [A-Za-z0-9_-].
std::string stem(Moment start, std::string_view id);

// The start in local time as "%Y-%m-%d %H:%M", for report lines.
std::string local(Moment start);

// RFC 3339 in local time with whole seconds and a numeric offset.
std::string rfc3339_local(Moment moment);

// Whether the imports folder holds the audio of that stem: an entry that
// begins with "<stem>." and is neither a sidecar (.json) nor a partial
// copy (.part). With the service's id, also the audio of that recording
// under another start (its sidecar naming that id): a service may list one
// recording twice. An unreadable folder gives false.
bool imported(const std::filesystem::path& folder, std::string_view stem, std::string_view id = {});

// Writes the sidecar beside the audio, chooses the recording's identifier
// and folder, and merges the queue's keys into its meta.json with status
// "waiting". The bytes may still be at `audio` + ".part": they get the final
// name only after meta.json is written, since that name is what marks the
// recording as imported; a run killed before it leaves no audio, and the
// next run imports the recording again into the same folder. When any step
// fails the audio (or its ".part") is removed again, so the next run tries
// the recording once more. Gives the identifier.
Result<std::string> enqueue(const std::filesystem::path& library, std::string_view service,
                            const std::filesystem::path& audio, Moment start, std::optional<double> length,
                            std::string_view title, const Json& sidecar);

// The length as meta.json keeps it: seconds rounded to one decimal, halves
// away from zero; null for none, exactly 0, or a value that is not finite.
Json duration_value(std::optional<double> length);

// Why a service's identifier may not name a file or folder, or none when it
// may: empty, ".", "..", or holding "/", "\" or NUL.
std::optional<std::string> unsafe_id(std::string_view id);

// A new private folder (mode 0700) in the system's temporary folder.
Result<std::filesystem::path> private_temp_folder(std::string_view prefix);

// "2025-03-12T10:15:00.5+01:00" (also "t" or " " for "T"); "Z" is not read
// here (callers turn it into "+00:00").
Result<Moment> read_rfc3339(std::string_view text);

// "2025-03-12 10:15:00.123 +0100" or "... +01:00" (fraction optional).
Result<Moment> read_spaced_date(std::string_view text);

// Text with every invalid UTF-8 sequence replaced by U+FFFD.
std::string lossy(std::string_view text);

}  // namespace importers

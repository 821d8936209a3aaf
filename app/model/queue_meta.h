// What the queue reads and writes in meta.json: statuses, a new entry's
// keys, the waiting order, and the times the heartbeat watches.
#pragma once

#include <ctime>
#include <cstddef>
#include <filesystem>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/error.h"
#include "core/json.h"
#include "core/moment.h"

struct Prefs;
struct Recording;

namespace queue {

// RFC 3339, whole seconds, numeric offset.
std::string iso(const moment::Local& t);

// Writes the keys into meta.json (in place or appended).
Result<> update_meta(const std::filesystem::path& folder, const Json& changes);
// The extra keys with "status" set, written; a failure is printed.
void set_status(const std::filesystem::path& folder, std::string_view status, Json extra = Json::object());

// The keys a file put in line as `id` gets, in order: id, source,
// source_path, status "waiting", queued_at now, error null, then
// recorded_at and duration when known. A memo is a file in `memos` (or a
// .qta file, stored as "iphone"), a call a file in `calls`.
Json entry(std::string_view id, const std::filesystem::path& file, std::optional<double> duration,
           const std::filesystem::path& calls, const std::optional<std::filesystem::path>& memos = std::nullopt);
// "YYYYMMDD[-_ ]HHMMSS" at the start of a file name, as local time: the
// earlier instant of a repeated hour, none for a skipped one.
std::optional<std::time_t> stamp(std::string_view name);

// "meta.json does not read: …" when the folder's meta.json cannot be read
// as a record (the recording then does not load); none when it reads.
std::optional<std::string> meta_problem(const std::filesystem::path& folder);


// The number of sub-folders of the library folder; 0 when it cannot be read.
std::size_t folder_count(const std::filesystem::path& library);
// The modification time of the folder's meta.json.
std::optional<std::filesystem::file_time_type> modified(const std::filesystem::path& folder);

// Waiting recordings in launch order: queued_at, then id, byte by byte.
std::vector<const Recording*> waiting(std::span<const Recording> recordings);
// Recordings left "processing" by a run that is gone.
std::vector<const Recording*> interrupted(std::span<const Recording> recordings);

}  // namespace queue

// The user's own marks on a recording, kept in its state.json: ticked
// actions, checked doubts, the reviewed mark, and ticks waiting across a
// redo. Each edit reads the file again, changes its keys and replaces the
// file whole; the loaded recording changes only once the write succeeded.
// A state.json that exists but cannot be read is never written over: the
// edit fails and the file stays.
#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "app/model/recording.h"
#include "core/error.h"
#include "core/json.h"

namespace state_file {

Result<> set_checked(Recording& r, std::string_view key, std::string_view second_key, bool checked);
Result<> set_reviewed(Recording& r, bool reviewed);
Result<> set_done(Recording& r, std::string_view action_id, bool done);
// Changes the file only; the caller reloads the recording.
Result<> set_aside_ticks(const Recording& r, const std::map<std::string, std::string>& ticks);
// True when ticks were carried and written; false when there was nothing to do.
Result<bool> settle_ticks(Recording& r);

// Now in local time with its offset, whole seconds: %Y-%m-%dT%H:%M:%S%:z.
std::string now();

// The object of the folder's state.json: empty when the file is missing;
// an error when it exists but cannot be read or parsed, or holds no object.
Result<Json> read_object(const std::filesystem::path& folder);
// The object with only the user-state keys whose value is not null.
Json user_keys(const Json& object);
// Renders the object with the state writer and replaces the folder's state.json.
Result<> write_object(const std::filesystem::path& folder, const Json& object);

}  // namespace state_file

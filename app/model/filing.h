// Edits that move a recording around the library: its folder (by hand, by
// the folders' rules, following a renamed or deleted folder), the no-event
// calendar link, and moves between conversations and memos.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "app/model/recording.h"
#include "core/error.h"
#include "core/json.h"

namespace filing {

// The parsed state.json reduced to the user-state keys without nulls, with
// actions_done added when missing; {"actions_done": {}} for none or a
// value that is not an object.
Json kept_state(const std::optional<Json>& state);

// Files by hand (filed_by "hand"); none takes it out of its folder.
Result<> set_folder(Recording& r, const std::optional<std::string>& folder);
// Sets or removes folder and leaves filed_by alone.
Result<> follow_folder(Recording& r, const std::optional<std::string>& folder);
// Sets or removes folder and sets filed_by.
Result<> file_on_its_own(Recording& r, const std::optional<std::string>& folder, std::string_view filed_by);

// Writes {"attendees": [], "chosen_by": "user"} to calendar.json.
Result<> set_no_event(Recording& r);

bool can_move(const Recording& r, bool to_memo);
// Clears ticks and checked doubts in state.json, then puts the recording
// back in line as the other kind through meta.json. When meta.json cannot
// be written, state.json is put back as it was. The caller reloads.
Result<> move_kind(const Recording& r, bool to_memo);

// The event's title and its detail line ("09:00–09:45 · 2 attendees").
std::optional<std::pair<std::string, std::string>> event_line(const CalendarLink& link);

}  // namespace filing

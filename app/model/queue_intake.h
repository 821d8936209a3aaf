// The automatic intake of new memos: which memo may be taken by itself, and
// the moment from which memos are taken.
#pragma once

#include <cstdint>
#include <ctime>
#include <optional>
#include <set>
#include <string>

#include "app/model/voice_memos.h"

namespace queue {

// Taken by itself only when: its length is known and its audio is a
// regular file on this computer; it was recorded at or after `since`; it
// lasts at least min_minutes; its source is not skipped.
bool is_eligible(const VoiceMemo& m, const voice_memos::When& since, std::uint64_t min_minutes,
                 const std::set<std::string>& skipped);

// Today's local midnight as "%Y-%m-%dT%H:%M:%SZ" (UTC); the moment `now`
// itself on a day whose midnight does not exist.
std::string midnight_text(std::time_t now);

// autoSince read as RFC 3339, in local time; none when it does not read.
std::optional<voice_memos::When> since(const std::string& text);

}  // namespace queue

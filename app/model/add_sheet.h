// The add-a-recording sheet's rules: which memos it offers,
// the first tick, and its labels.
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "app/model/recording.h"
#include "app/model/voice_memos.h"
#include "core/moment.h"

namespace add_sheet {

// The open sheet: the memos not in the library yet.
struct State {
  std::vector<VoiceMemo> memos;  // newest first
  std::set<std::filesystem::path> picked;
  bool showing_all = false;
  std::optional<MemosProblem> access;  // none: read, or no home folder
  std::size_t listed = 0;              // the memos of the folder, in the library or not
  bool waiting = false;                // for the folder's database: dates and lengths may change
  bool ticked = false;                 // the user ticked or unticked a memo
};

// Whether a memo can be ticked: what the intake would take, a regular file
// with audio in it on this computer.
bool can_tick(const VoiceMemo& m);

// The newest memo's path when it is on this computer and from today.
std::set<std::filesystem::path> picked_first(std::span<const VoiceMemo> memos, int year, int month, int day);
// "Process", "Process 1 recording", "Process 3 recordings".
std::string process_text(std::size_t n);
// "" for five or fewer, "Show 1 older recording", "Show 7 older recordings".
std::string show_all_label(std::size_t n, bool showing_all);
bool is_audio(const std::filesystem::path& p);
// How many memos the list shows: the first five, or all.
std::size_t shown(const State& add);

// The sheet as it opens: the memos of the folder not in the library yet,
// the first tick, or why the folder could not be read.
// `database`, when given, has the rows; a database not read yet leaves the
// sheet `waiting`.
State offered(const std::optional<std::filesystem::path>& folder, std::span<const Recording> recordings,
              const moment::Local& now, voice_memos::Lengths* lengths = nullptr,
              voice_memos::Database* database = nullptr);

// The sheet once its database is in: the memos listed again, the ticks
// kept where their memo still is (the first tick made again when the user
// has not ticked).
void database_read(State& add, State again);

}  // namespace add_sheet

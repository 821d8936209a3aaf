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
};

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
State offered(const std::optional<std::filesystem::path>& folder, std::span<const Recording> recordings,
              const moment::Local& now, voice_memos::Lengths* lengths = nullptr);

}  // namespace add_sheet

// The add-a-recording sheet: Voice Memos recordings ticked in a list, or
// audio files chosen with the open panel, put in line.
#pragma once

#include <cstdint>
#include <filesystem>
#include <set>
#include <span>
#include <string>
#include <vector>

#include <QVariantList>

#include "app/model/voice_memos.h"
#include "app/screens.h"
#include "core/moment.h"

namespace add_view {

// The newest memo's path when it is on this computer and from today.
std::set<std::filesystem::path> picked_first(std::span<const VoiceMemo> memos, int year, int month, int day);
// "Process", "Process 1 recording", "Process 3 recordings".
std::string process_text(std::size_t n);
// "" for five or fewer, "Show 1 older recording", "Show 7 older recordings".
std::string show_all_label(std::size_t n, bool showing_all);
bool is_audio(const std::filesystem::path& p);

// The sheet as it opens: the memos of the folder not in the library yet,
// the first tick, or why the folder could not be read.
Sheet::Add offered(const std::optional<std::filesystem::path>& folder, std::span<const Recording> recordings,
                   const moment::Local& now);
// The rows shown: the first five, or all.
QVariantList rows(const Sheet::Add& add, std::uint64_t min_minutes, int year);

// The desktop's open panel: audio files, several at once.
std::vector<std::string> open_panel();

}  // namespace add_view

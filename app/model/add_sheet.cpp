/*
 * Decides what the add-a-recording sheet lists and which memo starts out ticked. offered builds
 * the whole State from the folder's listing, leaving out memos the library already holds;
 * database_read later merges a newly built State into the open one. Both put a path in picked only
 * if can_tick accepts its memo.
 */
#include "app/model/add_sheet.h"

#include <algorithm>

#include <fmt/format.h>

#include "app/model/drags.h"

namespace fs = std::filesystem;

namespace add_sheet {

std::set<fs::path> picked_first(std::span<const VoiceMemo> memos, int year, int month, int day) {
  if (memos.empty()) return {};
  // Relies on the newest-first order: if the front memo fails, an older one from the same day is
  // not tried.
  const VoiceMemo& m = memos.front();
  if (!can_tick(m) || m.recorded.year != year || m.recorded.month != month || m.recorded.day != day) return {};
  return {m.path};
}

std::string process_text(std::size_t n) {
  if (n == 0) return "Process";
  return fmt::format("Process {}", fmt::format("{} {}{}", n, "recording", n == 1 ? "" : "s"));
}

std::string show_all_label(std::size_t n, bool showing_all) {
  if (n <= 5 || showing_all) return "";
  // Five is also the count shown() leaves visible, so the two must change together.
  std::size_t k = n - 5;
  return fmt::format("Show {}", fmt::format("{} {}{}", k, "older recording", k == 1 ? "" : "s"));
}

bool can_tick(const VoiceMemo& m) { return m.local && m.regular; }

bool is_audio(const fs::path& p) { return drags::is_audio_name(p.string()); }

std::size_t shown(const State& add) {
  std::size_t n = add.memos.size();
  return add.showing_all ? n : std::min<std::size_t>(n, 5);
}

State offered(const std::optional<fs::path>& folder, std::span<const Recording> recordings, const moment::Local& now,
              voice_memos::Lengths* lengths, voice_memos::Database* database) {
  State add;
  if (folder) {
    if (lengths) lengths->take();  // the lengths read since the last look
    const voice_memos::Rows* rows = database ? database->rows(*folder) : nullptr;
    // Rows not read yet do not stop the listing: it runs with a null rows pointer meanwhile.
    add.waiting = database && !rows;
    auto listed = voice_memos::list(*folder, lengths, rows);
    if (!listed) {
      add.access = listed.error();
    } else {
      add.listed = listed->size();
      voice_memos::Known known(recordings);
      for (auto& m : *listed)
        if (!known.holds(m)) add.memos.push_back(std::move(m));
    }
  }
  add.picked = picked_first(add.memos, now.date.year, now.date.month, now.date.day);
  return add;
}

void database_read(State& add, State again) {
  // Tests ticked, not whether picked is empty, so a user who unticked everything does not get the
  // first tick back.
  if (add.ticked) {
    std::set<fs::path> picked;
    for (const VoiceMemo& m : again.memos)
      if (add.picked.contains(m.path) && can_tick(m)) picked.insert(m.path);
    again.picked = std::move(picked);
  }
  again.showing_all = add.showing_all;
  again.ticked = add.ticked;
  add = std::move(again);
}

}  // namespace add_sheet

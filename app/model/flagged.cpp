#include "app/model/flagged.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "app/model/recording.h"
#include "core/files.h"
#include "core/records.h"
#include "core/state_file.h"
#include "core/strings.h"
#include "core/words.h"

namespace dictionary {
namespace {

std::filesystem::path ignored_path(const std::filesystem::path& library) {
  return library / "dictionary-ignored.json";
}

// The words of the file; none when it is missing; an error when it cannot
// be read or parsed or does not hold a list of texts.
Result<std::optional<std::vector<std::string>>> read_ignored(const std::filesystem::path& library) {
  auto path = ignored_path(library);
  auto value = TRY(files::read_optional<Json>(path));
  if (!value) return std::optional<std::vector<std::string>>{};
  bool texts = value->is_array();
  if (texts)
    for (const auto& item : *value) texts = texts && item.is_string();
  if (!texts) return Error("it does not hold a list of words").context("reading {}", path.string());
  return std::optional<std::vector<std::string>>(value->get<std::vector<std::string>>());
}

}  // namespace

FlaggedSource flagged_source(const Recording& r) {
  FlaggedSource s{r.meta.id, r.title(), r.folder, std::nullopt};
  if (r.transcript) {
    auto& turns = s.transcript.emplace();
    for (const auto& t : r.transcript->turns) turns.push_back({t.i, t.start, t.end, t.text});
  }
  return s;
}

std::unordered_set<std::string> ignored_terms(const std::filesystem::path& library) {
  auto words = read_ignored(library);
  if (!words || !*words) return {};
  return {(*words)->begin(), (*words)->end()};
}

Result<> ignore_term(const std::filesystem::path& library, std::string_view word) {
  auto current = TRY(read_ignored(library));
  std::vector<std::string> words = current ? std::move(*current) : std::vector<std::string>{};
  words.push_back(strings::lower(word));
  std::sort(words.begin(), words.end());
  words.erase(std::unique(words.begin(), words.end()), words.end());
  Json list = Json::array();
  for (auto& w : words) list.push_back(std::move(w));
  return state_file::replace(ignored_path(library), state_file::render(list));
}

std::vector<Flagged> gather_flagged(const std::vector<FlaggedSource>& recordings, const Dictionary& dictionary,
                                    const std::filesystem::path& library) {
  std::unordered_set<std::string> ignored = ignored_terms(library);
  std::unordered_set<std::string> known;
  for (const auto* list : {&dictionary.people, &dictionary.terms})
    for (const auto& e : *list)
      for (auto& s : e.spellings()) known.insert(std::move(s));
  std::unordered_set<std::string> seen;
  std::vector<Flagged> out;
  for (const auto& r : recordings) {
    auto analysis = files::read_optional<library::Analysis>(r.folder / "analysis.json");
    if (!analysis || !*analysis || !(*analysis)->unknown_terms) continue;
    for (const auto& item : *(*analysis)->unknown_terms) {
      std::string word = strings::lower(item.heard);
      if (word.empty() || known.contains(word) || ignored.contains(word)) continue;
      if (!seen.insert(word + r.id).second) continue;
      Flagged f{r.id, r.title, item.heard, item.guess, 0, 0, std::nullopt};
      if (item.turn && r.transcript) {
        auto turn = std::find_if(r.transcript->begin(), r.transcript->end(),
                                 [&](const FlaggedSource::Turn& t) { return t.i == *item.turn; });
        if (turn != r.transcript->end()) {
          f.context = turn->text;
          f.start = turn->start;
          f.end = turn->end;
        }
      }
      out.push_back(std::move(f));
    }
  }
  return out;
}

std::string time_text(double seconds) {
  if (!(seconds > 0)) seconds = 0;  // negative or not a number
  seconds = std::min(seconds, 1e12);
  auto s = static_cast<std::int64_t>(seconds);
  if (s < 3600) return fmt::format("{}:{:02}", s / 60, s % 60);
  return fmt::format("{}:{:02}:{:02}", s / 3600, s % 3600 / 60, s % 60);
}

FlaggedWord flagged_word(const Flagged& f) {
  FlaggedWord w;
  w.guess = f.guess ? "Claude’s guess: " + *f.guess : "";
  w.heard = f.heard;
  w.recording = f.recording;
  w.title = f.title;
  if (f.context) {
    w.context = *f.context;
    w.time_text = time_text(f.start);
    w.start = static_cast<float>(f.start);
    w.end = static_cast<float>(f.end);
  }
  return w;
}

}  // namespace dictionary

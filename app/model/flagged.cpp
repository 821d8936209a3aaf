/*
 * Turns the words flagged in loaded recordings into rows for the dictionary screen and keeps the
 * list of ignored words. Words are compared in lower case: against the dictionary's spellings, the
 * ignored set and the words already met in the same recording. What passes is joined to the
 * transcript turn it names, and flagged_word then makes the display texts from the result. Looking
 * up ignored words treats a bad file as an empty list, while adding a word stops at the error
 * before writing.
 */
#include "app/model/flagged.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "app/model/recording.h"
#include "core/files.h"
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

std::optional<TurnContext> turn_context(const Recording& r, std::int64_t turn) {
  if (!r.transcript) return std::nullopt;
  // Left out: the turns kept for the terms, or before the second pass the file.
  std::optional<library::Transcript> read;
  const std::vector<library::Turn>* turns = &*r.term_turns;
  if (!r.turns_left_out || r.text_pending) {
    // read is declared outside this branch so that anything with_turns stores in it outlives the
    // loop over turns below.
    const library::Transcript* t = recording::with_turns(r, read);
    if (!t) return std::nullopt;
    turns = &t->turns;
  }
  for (const auto& t : *turns)
    if (t.i == turn) return TurnContext{t.text, t.start, t.end};
  return std::nullopt;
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
  // unique drops equal neighbours only, so the sort has to come first: ["beta", "alpha"] plus
  // "Alpha" ends as ["alpha", "beta"].
  std::sort(words.begin(), words.end());
  words.erase(std::unique(words.begin(), words.end()), words.end());
  Json list = Json::array();
  for (auto& w : words) list.push_back(std::move(w));
  return state_file::replace(ignored_path(library), state_file::render(list));
}

std::vector<Flagged> gather_flagged(const std::vector<Recording>& recordings, const Dictionary& dictionary,
                                    const std::unordered_set<std::string>& ignored) {
  // The look-ups below use the lower-cased word, so a spelling or an ignored entry has to be in
  // lower case to count.
  std::unordered_set<std::string> known;
  for (const auto* list : {&dictionary.people, &dictionary.terms})
    for (const auto& e : *list)
      for (auto& s : e.spellings()) known.insert(std::move(s));
  std::unordered_set<std::string> seen;
  std::vector<Flagged> out;
  std::string word;
  for (const auto& r : recordings) {
    if (r.unknown_terms->empty()) continue;
    std::string title;
    for (const auto& item : *r.unknown_terms) {
      word = strings::lower(item.heard);
      if (word.empty() || known.contains(word) || ignored.contains(word)) continue;
      // The id is part of the key, so another recording lists the word again. Within one
      // recording, "Lisbon" and a later "lisbon" give one entry, with the first form and its turn.
      if (!seen.insert(word + r.meta.id).second) continue;
      if (title.empty()) title = r.title();
      Flagged f{r.meta.id, title, item.heard, item.guess, 0, 0, std::nullopt};
      // A turn that is absent or not found still leaves the word in the list, with no context and
      // 0 for both times.
      if (item.turn)
        if (auto turn = turn_context(r, *item.turn)) {
          f.context = std::string(turn->text);
          f.start = turn->start;
          f.end = turn->end;
        }
      out.push_back(std::move(f));
    }
  }
  return out;
}

std::string time_text(double seconds) { return strings::clock_text(seconds); }

FlaggedWord flagged_word(const Flagged& f) {
  FlaggedWord w;
  w.guess = f.guess ? "Claude’s guess: " + *f.guess : "";
  w.heard = f.heard;
  w.recording = f.recording;
  w.title = f.title;
  // Without a context the row keeps -1 for start and end, not Flagged's 0, so it differs from a
  // turn that begins at 0 seconds.
  if (f.context) {
    w.context = *f.context;
    w.time_text = time_text(f.start);
    w.start = static_cast<float>(f.start);
    w.end = static_cast<float>(f.end);
  }
  return w;
}

}  // namespace dictionary

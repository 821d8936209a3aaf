/*
 * Works out what a redo offers and what it costs: the table of steps, what each gave last time,
 * what a start writes again, and a time estimate. The vector from steps() ties it together:
 * written and estimate take a start that is an index into it and run to its end, while result and
 * the estimate's weights pick their case by a step's key. The recording is never changed, though
 * result may read a left-out note from disk.
 */
#include "app/model/redo.h"

#include <cmath>

#include <fmt/format.h>
#include <unicode/unistr.h>

#include "app/model/library_list.h"
#include "app/model/time_left.h"
#include "core/unicode.h"

namespace reprocess {

// Position matters as much as the key: a start index stands for that step and those after it.
// "transcribe" covers two pipeline steps, so these five rows stand for the six in kSteps.
std::vector<RedoStep> steps(bool memo) {
  return {
      {"audio", "The audio", "Read again from the original file", "the audio", {"audio"}, false},
      {"diarize", "The voices", memo ? "Checks it is only you" : "Who speaks when", "who speaks when", {"diarize"}, false},
      {"transcribe", "The words", "Transcription, with your dictionary", "the transcript", {"transcribe", "turns"}, false},
      {"analyse", memo ? "Fixes" : "Names and fixes",
       memo ? "Claude fixes words from context" : "Claude puts names on the voices and fixes words from context",
       memo ? "the word fixes" : "the speaker names", {"analyse"}, true},
      {"synthese", "The note",
       memo ? "Claude sorts your ideas, things to do and questions"
            : "Claude writes the summary, actions, decisions and questions",
       "the note", {"synthese"}, true},
  };
}

// "sure" decides alone, either way, even for a speaker without a name; the other signs count only
// when it is absent.
bool settled(const Speaker& s) {
  if (s.sure) return *s.sure;
  bool named = s.name && !s.name->empty();
  return named && (s.confirmed || (s.source && *s.source == "voice") || (s.confidence && *s.confidence == "high"));
}

std::string short_duration(double seconds) {
  // The unrounded value picks the unit, so 59.7 gives "60 s", 90 gives "2 min" and 0 gives "1 s".
  if (seconds < 60) return fmt::format("{} s", std::max<long>(1, std::lround(seconds)));
  return fmt::format("{} min", std::max<long>(1, std::lround(seconds / 60)));
}

namespace {

std::string fixes_text(const Recording& r) { return r.fixes == 1 ? "1 fix" : fmt::format("{} fixes", r.fixes); }

}  // namespace

std::optional<std::string> result(const Recording& r, const RedoStep& step) {
  const std::string& k = step.key;
  if (k == "audio") {
    auto len = time_left::length(r);
    if (!len) return std::nullopt;
    return short_duration(*len);
  }
  if (k == "diarize") {
    if (!r.transcript) return std::nullopt;
    return library::counted(r.transcript->speakers.size(), "voice");
  }
  if (k == "transcribe") {
    if (!r.transcript) return std::nullopt;
    // Not transcript->turns.size(): a listed recording leaves its turns on disk, while its
    // speakers stay held.
    return library::counted(Recording::turns(r), "turn");
  }
  if (k == "analyse") {
    if (r.is_memo()) return fixes_text(r);
    std::size_t names = 0;
    for (const Speaker& s : Recording::speakers(r))
      if (!s.is_owner && settled(s)) ++names;
    return fmt::format("{}, {}", library::counted(names, "name"), fixes_text(r));
  }
  if (k == "synthese") {
    // Owns the note when it has to be read from disk; the pointer below may point into it, so it
    // must live until the counts are formatted.
    std::optional<library::Note> whole;
    const library::Note* note = recording::with_note(r, whole);
    if (!note) return std::nullopt;
    const library::Note& n = *note;
    if (n.kind && *n.kind == "memo")
      return fmt::format("{}, {}", library::counted(n.ideas ? n.ideas->size() : 0, "idea"),
                         library::counted(n.actions.size(), "to-do"));
    return fmt::format("{}, {}", library::counted(n.summary.size(), "point"), library::counted(n.actions.size(), "action"));
  }
  return std::nullopt;
}

std::string sentence(std::string_view text) {
  if (text.empty()) return ".";
  std::size_t i = 0;
  char32_t first = unicode::next(text, i);
  // Upper-cased as a string because one character can become several, as "ß" becomes "SS".
  icu::UnicodeString head;
  head.append(UChar32(first));
  head.toUpper();
  std::string out;
  head.toUTF8String(out);
  out.append(text.substr(i));
  return out + ".";
}

std::vector<double> last_seconds(const Recording& r, const RedoStep& step) {
  std::vector<double> out;
  if (!r.meta.step_seconds) return out;
  for (const auto& key : step.pipeline_steps)
    if (auto it = r.meta.step_seconds->find(key); it != r.meta.step_seconds->end()) out.push_back(it->second);
  return out;
}

std::vector<std::string> written(const std::vector<RedoStep>& steps, std::optional<std::size_t> start) {
  std::vector<std::string> out;
  if (!start) return out;
  for (std::size_t i = *start; i < steps.size(); ++i) out.push_back(steps[i].replaces);
  return out;
}

std::vector<std::string> kept(const std::vector<Speaker>& speakers) {
  std::vector<std::string> out;
  for (const Speaker& s : speakers)
    if (s.confirmed && !s.is_owner && s.name) out.push_back(*s.name);
  return out;
}

Estimate estimate(const Recording& r, const std::vector<RedoStep>& steps, std::size_t start) {
  // An unknown length counts as ten minutes. With nothing recorded, a redo from the audio then
  // comes to 3 + 36 + 72 + 25 + 25 = 161 seconds, "about 3 min".
  double length = time_left::length(r).value_or(600);
  auto weight = [](std::string_view key) {
    if (key == "audio") return 0.005;
    if (key == "diarize") return 0.06;
    if (key == "transcribe") return 0.12;
    return 0.0;
  };
  Estimate e;
  for (std::size_t i = start; i < steps.size(); ++i) {
    auto seconds = last_seconds(r, steps[i]);
    // Any recorded time replaces the guess for the whole step: with "transcribe" recorded but not
    // "turns", the recorded one counts alone.
    if (!seconds.empty()) {
      for (double s : seconds) e.seconds += s;
    } else {
      e.seconds += steps[i].to_claude ? 25 : length * weight(steps[i].key);
    }
  }
  // Seconds are rounded to the nearest five, so 58 reads "about 60 s", and a start past the last
  // step reads "about 5 s".
  if (e.seconds < 60)
    e.text = fmt::format("about {} s", std::max<long>(5, std::lround(e.seconds / 5) * 5));
  else
    e.text = fmt::format("about {} min", std::max<long>(1, std::lround(e.seconds / 60)));
  return e;
}

}  // namespace reprocess

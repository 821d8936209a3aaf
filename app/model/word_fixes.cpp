/*
 * Keeps a folder's word corrections, pairs of from and to, in corrections.json and finds words
 * that may need one. apply counts where the wrong words stand, adds the pair through with and
 * write, and returns an UndoStep; undo takes that pair out again through without. Only the list is
 * written here, while the transcript and the note are just read.
 */
#include "app/model/word_fixes.h"

#include <unicode/uchar.h>

#include <fmt/format.h>

#include "app/model/doubts.h"
#include "app/model/library_list.h"
#include "core/files.h"
#include "core/state_file.h"
#include "core/strings.h"
#include "core/unicode.h"
#include "core/words.h"

namespace fs = std::filesystem;

namespace corrections {
namespace {

// Replaces the words by themselves and keeps only the count, so counting follows the matching
// rules of replace_words.
std::size_t hits(std::string_view text, std::string_view words) {
  return words::replace_words(text, words, words, false).second;
}

bool letter_or_number(char32_t c) { return (U_GET_GC_MASK(UChar32(c)) & (U_GC_L_MASK | U_GC_N_MASK)) != 0; }

// Apostrophes and hyphens may continue a word but not begin one, so "don't" stays in one piece.
bool word_tail(char32_t c) { return letter_or_number(c) || c == U'\'' || c == U'\u2019' || c == U'-'; }

}  // namespace

// A list that does not read looks empty here, where load gives the error. apply and undo can build
// on this only because write reads the file again and refuses in that case.
std::vector<Correction> read(const fs::path& folder) {
  Result<std::optional<std::vector<Correction>>> r = files::read_optional<std::vector<Correction>>(folder / "corrections.json");
  if (!r || !*r) return {};
  return std::move(**r);
}

Result<std::vector<Correction>> load(const fs::path& folder) {
  auto r = files::read_optional<std::vector<Correction>>(folder / "corrections.json");
  if (!r) return std::move(r).error();
  return r->value_or(std::vector<Correction>{});
}

Result<> write(const fs::path& folder, const std::vector<Correction>& list) {
  fs::path path = folder / "corrections.json";
  // Never replace a list we could not read.
  if (Result<std::optional<std::vector<Correction>>> old = files::read_optional<std::vector<Correction>>(path); !old)
    return std::move(old).error().push_context(fmt::format("keeping {} as it is", path.string()));
  // An empty list is stored as no file. Removing one that is already gone is no error.
  if (list.empty()) {
    std::error_code ec;
    fs::remove(path, ec);
    if (ec) return Error::msg("removing {}: {}", path.string(), ec.message());
    return {};
  }
  return state_file::replace(path, state_file::render(Correction::to_json_list(list)));
}

// At most one pair per from, the newest last: [a→b, c→d] with a→e becomes [c→d, a→e].
std::vector<Correction> with(const std::vector<Correction>& list, std::string_view from, std::string_view to) {
  std::vector<Correction> out;
  for (const Correction& c : list)
    if (c.from != from) out.push_back(c);
  out.push_back(Correction{std::string(from), std::string(to)});
  return out;
}

// Both halves must match, so undoing a→b leaves a later a→e in place.
std::vector<Correction> without(const std::vector<Correction>& list, const Correction& c) {
  std::vector<Correction> out;
  for (const Correction& e : list)
    if (!(e.from == c.from && e.to == c.to)) out.push_back(e);
  return out;
}

std::size_t occurrences(const Recording& r, std::string_view words) {
  if (words.empty()) return 0;
  std::size_t n = 0;
  std::optional<library::Transcript> whole;
  if (const library::Transcript* transcript = recording::with_turns(r, whole))
    for (const library::Turn& t : transcript->turns) n += hits(t.text, words);
  std::optional<library::Note> note;
  if (const library::Note* held = recording::with_note(r, note)) n += note::occurrences(*held, words);
  return n;
}

std::vector<std::string> words_in(std::string_view text) {
  std::vector<std::string> out;
  for (std::size_t i = 0; i < text.size();) {
    std::size_t start = i;
    char32_t c = unicode::next(text, i);
    if (!letter_or_number(c)) continue;
    // Counts characters, not bytes, so a lone "é" is dropped like a lone "a". end stays behind the
    // last character that belongs to the word; the one that broke the loop is looked at again by
    // the outer loop.
    std::size_t chars = 1, end = i;
    for (std::size_t j = i; j < text.size();) {
      char32_t d = unicode::next(text, j);
      if (!word_tail(d)) break;
      end = j;
      ++chars;
    }
    i = end;
    if (chars < 2) continue;
    std::string w(text.substr(start, end - start));
    if (std::find(out.begin(), out.end(), w) == out.end()) out.push_back(std::move(w));
  }
  return out;
}

std::string undo_text(const Correction& c, std::size_t count) {
  return fmt::format("\u00ab {} \u00bb \u2192 \u00ab {} \u00bb \u00b7 {}", c.from, c.to,
                     library::counted(count, "place"));
}

std::string suggestion(std::string_view doubt, const Recording& r) {
  // The first quoted passage that stands in the recording wins; an empty result means none does.
  for (const std::string& q : doubts::quotes(doubt))
    if (!q.empty() && occurrences(r, q) >= 1) return q;
  return {};
}

Result<UndoStep> apply(const Recording& r, std::string_view wrong, std::string_view right) {
  std::string to(strings::trim_unicode(right));
  // Only the replacement is trimmed. The wrong words are counted and stored just as given, so the
  // UndoStep matches the stored pair exactly.
  std::size_t count = occurrences(r, wrong);
  std::vector<Correction> list = with(read(r.folder), wrong, to);
  TRY(write(r.folder, list));
  return UndoStep{Correction{std::string(wrong), std::move(to)}, count};
}

Result<> undo(const fs::path& folder, const UndoStep& step) { return write(folder, without(read(folder), step.correction)); }

Result<> undo_kept(const fs::path& folder, std::optional<UndoStep>& kept) {
  if (!kept) return {};
  TRY(undo(folder, *kept));
  // Cleared only after the undo was written, so a failed one can be tried again.
  kept.reset();
  return {};
}

}  // namespace corrections

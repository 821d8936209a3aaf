/*
 * Carries a word correction from opening the panel to the values that Replace stores. open fills a
 * Correcting from a warning or from the title, panel derives what to show from it on each call,
 * and replacement turns it into the final pair. panel and replacement both ask remember_code, so
 * the choice shown and the code stored follow the same rule. No function here writes to the
 * recording or the dictionary.
 */
#include "app/note/correction.h"

#include <fmt/format.h>

#include "app/model/remember.h"
#include "app/model/word_fixes.h"
#include "app/note/models.h"
#include "core/strings.h"
#include "core/words.h"

namespace correcting {

std::optional<Correcting> open(const Recording& r, const Vocabulary& v, std::string_view kind, std::string_view key,
                               std::optional<std::pair<std::string, std::string>> initial) {
  Correcting c;
  c.id = r.meta.id;
  if (kind == "warning") {
    // left is a local list and found points into it, so the key and text are copied into c before
    // the block ends.
    auto left = note_view::split_of(r, v).left;
    const Point* found = nullptr;
    for (const auto& d : left)
      if (doubts::key(d) == key) {
        found = &d;
        break;
      }
    if (!found) return std::nullopt;
    c.from = corrections::suggestion(found->text, r);
    c.warning = std::pair{std::string(key), found->text};
  } else {
    c.words = corrections::words_in(Recording::title(r));
  }
  // Applied last, so a given pair replaces the words suggested from the warning.
  if (initial) {
    c.from = initial->first;
    c.to = initial->second;
  }
  return c;
}

int remember_code(const dictionary::Dictionary& dict, std::string_view wrong, std::string_view right,
                  std::optional<bool> kind) {
  std::optional<corrections::Kind> chosen;
  // With no kind picked, chosen stays empty and rememberable settles the kind itself.
  if (kind) chosen = *kind ? corrections::Kind::Term : corrections::Kind::Person;
  auto k = corrections::rememberable(dict, wrong, right, chosen);
  if (!k) return 2;
  return *k == corrections::Kind::Term ? 1 : 0;
}

std::vector<note::Placed> chips(const Correcting& c, float& height) {
  std::vector<note::Placed> out;
  for (const auto& w : c.words) {
    bool picked = w == c.from;
    // The picked chip is measured in its heavier weight, so picking another word can change the
    // widths and the line breaks. The 14 is added to the text's width.
    out.push_back({w, picked ? 1u : 0u, 0, 0, note::width(w, 13, picked ? 600 : 400) + 14, 20});
  }
  height = note::flow(out, 364, 6);
  return out;
}

Panel panel(const Correcting& c, const Recording& r, const dictionary::Dictionary& dict) {
  Panel p;
  p.words = chips(c, p.words_height);
  p.from = c.from;
  p.to = c.to;
  bool blocked = false;
  const std::string& w = c.from;
  if (!w.empty()) {
    std::size_t n = corrections::occurrences(r, w);
    if (n > 0) {
      p.hint = fmt::format("{} {}{} in this conversation, the note and the transcript.", n, "place", n == 1 ? "" : "s");
      p.hint_icon = "text.magnifyingglass";
    } else {
      p.hint = "Not in this conversation: copy the words as they are written there.";
      p.hint_icon = "exclamationmark.triangle";
      blocked = true;
    }
  } else {
    p.hint = c.words.empty() ? "Every time it occurs in this conversation." : "Pick the wrong word, or type it.";
    // No wrong word yet blocks Replace just as a word with no hits does.
    blocked = true;
  }
  std::string right(strings::trim_unicode(c.to));
  int code = remember_code(dict, w, right, c.kind);
  p.can_remember = code != 2;
  p.remember = c.remember;
  // An existing entry gains a spelling, so no kind has to be asked for; otherwise the text ends in
  // "as a" and p.kind completes it.
  if (const dictionary::Entry* e = dict.entry_named(right)) {
    p.remember_text = fmt::format("Remember \u00ab {} \u00bb as a spelling of {}", w, e->name);
    p.new_entry = false;
  } else {
    p.remember_text = fmt::format("Add {} to the dictionary as a", right);
    p.new_entry = true;
  }
  p.kind = code == 1 ? "term" : "person";
  p.can_replace = !blocked && !right.empty() && right != w;
  return p;
}

std::optional<Replacement> replacement(const Correcting& c, const dictionary::Dictionary& dict) {
  std::string right(strings::trim_unicode(c.to));
  // The wrong words are trimmed only for this test. They are stored as typed, because they have to
  // match the text as written.
  if (strings::trim_unicode(c.from).empty() || right.empty()) return std::nullopt;
  // Code 2 also stands for a user who chose not to remember.
  int code = c.remember ? remember_code(dict, c.from, right, c.kind) : 2;
  return Replacement{c.id, c.from, std::move(right), code, c.warning};
}

}  // namespace correcting

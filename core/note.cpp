/*
 * Reads note.json into a Note or a NoteHead, applies word corrections, and fills or counts words
 * in the texts. Reading normally goes straight from text to record through read_note, which serves
 * both record types. When a correction could change something, the file is read as a JSON tree
 * instead, apply_corrections edits a copy, and from_json writes that out as text for the same
 * direct reader. Corrections and occurrence counts both match through words::replace_words, so
 * they agree on what a whole word is.
 */
#include "core/note.h"

#include <type_traits>

#include "core/files.h"
#include "core/json_reader.h"
#include "core/transcript.h"
#include "core/words.h"

namespace {

using json::Duplicates;
using json::Reader;

// A key given twice keeps its later value: every field is read afresh.
constexpr Duplicates kDups = Duplicates::last_wins;

void numbers(Reader& r, std::vector<double>& out) {
  // Emptied first, so that a repeated key replaces the earlier list instead of adding to it.
  out.clear();
  r.list([&] { out.push_back(r.number()); });
}

// The position of a name here is the case number in read_point, so the two must change together.
// The other field lists work the same way.
constexpr std::string_view kPointFields[] = {"text", "at", "terms", "speaker"};

void read_point(Reader& r, Point& p) {
  json::read_fields(r, kPointFields, kDups, [&](size_t i) {
    switch (i) {
      case 0: return r.text(p.text);
      case 1: return numbers(r, p.at);
      case 2: {
        // null leaves terms absent, while an empty list leaves them present and empty.
        if (r.null()) return p.terms.reset();
        auto& terms = p.terms.emplace();
        r.list([&] { r.text(terms.emplace_back()); });
        return;
      }
      case 3: return r.opt_text(p.speaker);
    }
  });
}

constexpr std::string_view kActionFields[] = {"id", "text", "owner", "owner_text", "due", "at", "ticked"};

void read_action(Reader& r, Action& a) {
  json::read_fields(r, kActionFields, kDups, [&](size_t i) {
    switch (i) {
      case 0: return r.text(a.id);
      case 1: return r.text(a.text);
      case 2: return r.opt_text(a.owner);
      case 3: return r.opt_text(a.owner_text);
      case 4: return r.opt_text(a.due);
      case 5: return numbers(r, a.at);
      case 6: return r.opt_text(a.ticked);
    }
  });
}

void points(Reader& r, std::vector<Point>& out) {
  out.clear();
  r.list([&] { read_point(r, out.emplace_back()); });
}

// The points of a list read one by one into a room kept for them: their number.
std::size_t points_read(Reader& r) {
  // One Point per thread is used again for each item, which spares building a new one every time.
  // Fields an item lacks may keep values from the item before, so only the count may be used.
  thread_local Point room;
  std::size_t n = 0;
  r.list([&] {
    read_point(r, room);
    ++n;
  });
  return n;
}

constexpr std::string_view kNoteFields[] = {"kind",    "ideas",          "title", "summary",
                                            "decisions", "actions", "open_questions", "doubts"};

// With head, the points are read but not kept, and head counts the ideas.
void read_note(Reader& r, library::Note& n, library::NoteHead* head = nullptr) {
  // The lists of the note stay empty when there is a head, though each point is still parsed and a
  // malformed one still fails.
  auto list = [&](std::vector<Point>& out) { return head ? void(points_read(r)) : points(r, out); };
  json::read_fields(r, kNoteFields, kDups, [&](size_t i) {
    switch (i) {
      case 0: return r.opt_text(n.kind);
      case 1:
        // Set before the null test, so that a later "ideas": null also clears a count left by an
        // earlier "ideas" list.
        if (head) head->ideas = 0;
        if (r.null()) return n.ideas.reset();
        if (head) {
          head->ideas = points_read(r);
          return;
        }
        return points(r, n.ideas.emplace());
      case 2: return r.opt_text(n.title);
      case 3: return list(n.summary);
      case 4: return list(n.decisions);
      case 5:
        n.actions.clear();
        r.list([&] { read_action(r, n.actions.emplace_back()); });
        return;
      case 6: return list(n.open_questions);
      case 7: return list(n.doubts);
    }
  });
}

Result<library::Note> parse_direct(std::string_view text) {
  return json::parse_record<library::Note>(text, [](Reader& r, library::Note& n) { read_note(r, n); });
}

Result<library::NoteHead> parse_head(std::string_view text) {
  // The head's own note takes the kind, title and actions, while the same head passed as a pointer
  // takes the count.
  return json::parse_record<library::NoteHead>(text, [](Reader& r, library::NoteHead& h) { read_note(r, h.note, &h); });
}

// Whether the corrections hold at least one that can change a text.
bool any_correction(const std::optional<Json>& corrections) {
  // These tests must accept the same corrections as apply_corrections: one refused here alone
  // would be ignored when the note is read. A missing "to" still counts, since it replaces the
  // word by nothing.
  if (!corrections || !corrections->is_array()) return false;
  for (const auto& c : *corrections) {
    if (!c.is_object()) continue;
    auto from = c.find("from");
    if (from != c.end() && from->is_string() && !from->get_ref<const std::string&>().empty()) return true;
  }
  return false;
}

void correct(Json& holder, const char* key, const std::string& from, const std::string& to) {
  auto it = holder.find(key);
  if (it == holder.end() || !it->is_string()) return;
  const auto& text = it->get_ref<const std::string&>();
  if (text.empty()) return;
  auto [out, n] = words::replace_words(text, from, to, false);
  // text refers to the string inside the value, so the value is overwritten only after the
  // replacement is finished, and only when something matched.
  if (n > 0) *it = std::move(out);
}

size_t count_in(std::string_view text, std::string_view word) {
  // The word is replaced by itself and only the number of replacements is kept.
  return words::replace_words(text, word, word, false).second;
}

// The record read directly, else (a key given twice whose first value does
// not read) from the value as a whole, later keys replacing earlier ones.
template <class T, class Direct>
Result<T> parse_note(std::string_view text, Direct direct_parse) {
  auto direct = direct_parse(text);
  // For {"title": 5, "title": "A"} the direct reader fails on 5, but the tree holds only "A" and
  // reads well. If the second way fails too, the caller gets the error of the direct reading.
  if (direct) return direct;
  auto value = json::parse(text);
  if (!value) return direct;
  auto again = T::from_json(*value);
  if (again) return again;
  return direct;
}

// A value in memory has no repeated keys; it is read through its text.
std::string text_of(const Json& value) { return value.dump(-1, ' ', false, Json::error_handler_t::replace); }

}  // namespace

Result<library::Note> library::Note::parse(std::string_view text) { return parse_note<Note>(text, parse_direct); }

// This calls parse_direct and not parse, whose fallback calls from_json: going through parse could
// recurse without end on a value that does not fit.
Result<library::Note> library::Note::from_json(const Json& value) { return parse_direct(text_of(value)); }

Result<library::NoteHead> library::NoteHead::parse(std::string_view text) {
  return parse_note<NoteHead>(text, parse_head);
}

Result<library::NoteHead> library::NoteHead::from_json(const Json& value) { return parse_head(text_of(value)); }

Json note::apply_corrections(const Json& note, const std::optional<Json>& corrections) {
  Json out = note;
  if (!corrections || !corrections->is_array()) return out;
  static const char* const kLists[] = {"summary", "decisions", "open_questions", "doubts", "ideas", "actions"};
  // Corrections run in order on the same copy, so a later one sees the results of earlier ones: A
  // to B followed by B to C turns A into C.
  for (const auto& c : *corrections) {
    if (!c.is_object()) continue;
    auto f = c.find("from");
    if (f == c.end() || !f->is_string() || f->get_ref<const std::string&>().empty()) continue;
    const std::string& from = f->get_ref<const std::string&>();
    auto t = c.find("to");
    std::string to = t != c.end() && t->is_string() ? t->get<std::string>() : std::string();
    if (!out.is_object()) continue;
    correct(out, "title", from, to);
    for (const char* key : kLists) {
      auto list = out.find(key);
      if (list == out.end() || !list->is_array()) continue;
      // Points and actions both keep their words under "text", so one loop serves all the lists.
      // Items that are not objects are left as they are, for the record reader to judge.
      for (auto& item : *list)
        if (item.is_object()) correct(item, "text", from, to);
    }
  }
  return out;
}

namespace {

// Reads note.json as a Note (or its head) through read_as<T>(), with the
// corrections applied.
template <class Record = library::Note, class ReadAs, class PathOf>
Result<Record> read_corrected(const std::optional<Json>& corrections, ReadAs read_as, PathOf path_of) {
  // read_as gets the wanted type as an argument, so one lambda can read either the record or the
  // raw Json. This way out also avoids building the path.
  if (!any_correction(corrections)) return read_as(std::type_identity<Record>{});
  Json raw = TRY(read_as(std::type_identity<Json>{}));
  // from_json knows no file, so the path is added to its error here.
  return Record::from_json(note::apply_corrections(raw, corrections)).context("parsing {}", path_of().string());
}

}  // namespace

Result<library::Note> note::read(const std::filesystem::path& file, const std::optional<Json>& corrections,
                                 const files::Within* within) {
  return read_corrected(
      corrections, [&]<class T>(std::type_identity<T>) { return files::read<T>(file, within); },
      [&] { return file; });
}

Result<library::Note> note::read(const files::OpenFolder& folder, const std::optional<Json>& corrections) {
  return read_corrected(
      corrections, [&]<class T>(std::type_identity<T>) { return files::read<T>(folder, "note.json"); },
      [&] { return folder.path() / "note.json"; });
}

Result<library::NoteHead> note::read_head(const files::OpenFolder& folder, const std::optional<Json>& corrections) {
  return read_corrected<library::NoteHead>(
      corrections, [&]<class T>(std::type_identity<T>) { return files::read<T>(folder, "note.json"); },
      [&] { return folder.path() / "note.json"; });
}

std::map<std::string, std::string> note::speaker_names(const std::vector<Speaker>& speakers) {
  std::map<std::string, std::string> names;
  // emplace keeps an existing entry, which makes the first speaker with a label win.
  for (const auto& s : speakers) names.emplace(s.label, s.display);
  return names;
}

std::string note::fill(std::string_view text, const std::map<std::string, std::string>& names) {
  std::string out;
  // Everything before copied is already in out or was replaced. In "Ask {S1} now" with S1 named
  // Ann, i is 4 and k is 7; out becomes "Ask Ann", copied 8, and " now" is added at the end.
  // Inserted names are not searched again, so braces in a name stay.
  size_t copied = 0;
  size_t i = text.find('{');
  while (i != std::string_view::npos) {
    // "{S" digits "}"
    size_t j = i + 1;
    if (j < text.size() && text[j] == 'S') {
      size_t k = j + 1;
      while (k < text.size() && text[k] >= '0' && text[k] <= '9') ++k;
      // At least one digit is needed, so "{S}" stays as written.
      if (k > j + 1 && k < text.size() && text[k] == '}') {
        std::string label(text.substr(j, k - j));
        out.append(text.substr(copied, i - copied));
        auto it = names.find(label);
        out += it != names.end() ? it->second : label;
        copied = k + 1;
        i = text.find('{', copied);
        continue;
      }
    }
    // The search goes on one character later, so in "{{S1}" the second brace still starts a
    // placeholder.
    i = text.find('{', i + 1);
  }
  // A replacement moves copied past at least "{S1}", so 0 means that none was made.
  if (copied == 0) return std::string(text);
  out.append(text.substr(copied));
  return out;
}

size_t note::occurrences(const library::Note& n, std::string_view word) {
  // An absent title or absent ideas add nothing. Owners, terms and speakers are not counted.
  if (word.empty()) return 0;
  size_t total = n.title ? count_in(*n.title, word) : 0;
  auto add = [&](const std::vector<Point>& list) {
    for (const auto& p : list) total += count_in(p.text, word);
  };
  if (n.ideas) add(*n.ideas);
  add(n.summary);
  add(n.decisions);
  add(n.open_questions);
  add(n.doubts);
  for (const auto& a : n.actions) total += count_in(a.text, word);
  return total;
}

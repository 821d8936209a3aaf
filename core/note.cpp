#include "core/note.h"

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
  out.clear();
  r.list([&] { out.push_back(r.number()); });
}

constexpr std::string_view kPointFields[] = {"text", "at", "terms", "speaker"};

void read_point(Reader& r, Point& p) {
  json::read_fields(r, kPointFields, kDups, [&](size_t i) {
    switch (i) {
      case 0: return r.text(p.text);
      case 1: return numbers(r, p.at);
      case 2: {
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

constexpr std::string_view kNoteFields[] = {"kind",    "ideas",          "title", "summary",
                                            "decisions", "actions", "open_questions", "doubts"};

void read_note(Reader& r, library::Note& n) {
  json::read_fields(r, kNoteFields, kDups, [&](size_t i) {
    switch (i) {
      case 0: return r.opt_text(n.kind);
      case 1:
        if (r.null()) return n.ideas.reset();
        return points(r, n.ideas.emplace());
      case 2: return r.opt_text(n.title);
      case 3: return points(r, n.summary);
      case 4: return points(r, n.decisions);
      case 5:
        n.actions.clear();
        r.list([&] { read_action(r, n.actions.emplace_back()); });
        return;
      case 6: return points(r, n.open_questions);
      case 7: return points(r, n.doubts);
    }
  });
}

Result<library::Note> parse_direct(std::string_view text) {
  return json::parse_record<library::Note>(text, read_note);
}

// Whether the corrections hold at least one that can change a text.
bool any_correction(const std::optional<Json>& corrections) {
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
  if (n > 0) *it = std::move(out);
}

size_t count_in(std::string_view text, std::string_view word) {
  return words::replace_words(text, word, word, false).second;
}

}  // namespace

Result<library::Note> library::Note::parse(std::string_view text) {
  auto direct = parse_direct(text);
  if (direct) return direct;
  // A key given twice whose first value does not read: the value as a
  // whole (later keys replacing earlier ones) decides.
  auto value = json::parse(text);
  if (!value) return direct;
  auto again = from_json(*value);
  if (again) return again;
  return direct;
}

Result<library::Note> library::Note::from_json(const Json& value) {
  // A value in memory has no repeated keys; read it through its text.
  return parse_direct(value.dump(-1, ' ', false, Json::error_handler_t::replace));
}

Json note::apply_corrections(const Json& note, const std::optional<Json>& corrections) {
  Json out = note;
  if (!corrections || !corrections->is_array()) return out;
  static const char* const kLists[] = {"summary", "decisions", "open_questions", "doubts", "ideas", "actions"};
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
      for (auto& item : *list)
        if (item.is_object()) correct(item, "text", from, to);
    }
  }
  return out;
}

Result<library::Note> note::read(const std::filesystem::path& file, const std::optional<Json>& corrections,
                                 const files::Within* within) {
  if (!any_correction(corrections)) return files::read<library::Note>(file, within);
  Json raw = TRY(files::read<Json>(file, within));
  return library::Note::from_json(apply_corrections(raw, corrections)).context("parsing {}", file.string());
}

Result<library::Note> note::read(const files::OpenFolder& folder, const std::optional<Json>& corrections) {
  if (!any_correction(corrections)) return files::read<library::Note>(folder, "note.json");
  Json raw = TRY(files::read<Json>(folder, "note.json"));
  return library::Note::from_json(apply_corrections(raw, corrections)).context("parsing {}", (folder.path() / "note.json").string());
}

std::map<std::string, std::string> note::speaker_names(const std::vector<Speaker>& speakers) {
  std::map<std::string, std::string> names;
  for (const auto& s : speakers) names.emplace(s.label, s.display);
  return names;
}

std::string note::fill(std::string_view text, const std::map<std::string, std::string>& names) {
  std::string out;
  size_t copied = 0;
  size_t i = text.find('{');
  while (i != std::string_view::npos) {
    // "{S" digits "}"
    size_t j = i + 1;
    if (j < text.size() && text[j] == 'S') {
      size_t k = j + 1;
      while (k < text.size() && text[k] >= '0' && text[k] <= '9') ++k;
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
    i = text.find('{', i + 1);
  }
  if (copied == 0) return std::string(text);
  out.append(text.substr(copied));
  return out;
}

size_t note::occurrences(const library::Note& n, std::string_view word) {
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

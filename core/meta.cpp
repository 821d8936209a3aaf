/*
 * Reads and writes the meta.json of a recording folder, and picks the id for a source file.
 * Meta::parse() gives typed fields, while load(), read() and update() work on the raw object and
 * so keep keys that Meta has no field for. id_for() builds a name with base_id() and then uses
 * load() to see which folders are taken. StepSeconds backs the step_seconds field as a vector
 * sorted by step name.
 */
#include "core/meta.h"

#include <algorithm>
#include <climits>
#include <mutex>

#include "core/files.h"
#include "core/interned.h"
#include "core/json_reader.h"
#include "core/path_key.h"
#include "core/unicode.h"

namespace fs = std::filesystem;

StepSeconds::StepSeconds(std::initializer_list<value_type> items) {
  for (const auto& [step, seconds] : items) (*this)[step] = seconds;
}

std::vector<StepSeconds::Item>::const_iterator StepSeconds::lower_bound(std::string_view step) const {
  return std::lower_bound(items_.begin(), items_.end(), step,
                          [](const Item& item, std::string_view s) { return *item.step < s; });
}

double& StepSeconds::operator[](std::string_view step) {
  auto at = items_.begin() + (lower_bound(step) - items_.cbegin());
  // Inserting at the lower bound keeps the order the binary search relies on. An insertion can
  // move the items, so the returned reference holds only until the next one.
  if (at == items_.end() || *at->step != step) at = items_.insert(at, Item{interned(step), 0.0});
  return at->seconds;
}

StepSeconds::const_iterator StepSeconds::find(std::string_view step) const {
  auto at = lower_bound(step);
  return const_iterator(at != items_.end() && *at->step == step ? at : items_.end());
}

namespace {

// A name's position here is its case number in read_meta(), so the two must change together: "pid"
// is entry 7 and case 7.
constexpr std::string_view kFields[] = {
    "id",       "title",      "recorded_at",  "duration", "source",     "step",
    "status",   "pid",        "queued_at",    "kind",     "source_path", "step_seconds",
    "redo",     "started_at", "step_started_at", "progress", "error",
};

void read_meta(json::Reader& r, Meta& m) {
  json::read_fields(r, kFields, json::Duplicates::fail, [&](size_t i) {
    switch (i) {
      case 0: return r.text(m.id);
      case 1: return r.opt_text(m.title);
      case 2: return r.opt_text(m.recorded_at);
      case 3: return r.opt_number(m.duration);
      case 4: return r.opt_text(m.source);
      case 5:
        if (r.null()) return m.step.reset();
        m.step = r.integer();
        return;
      case 6: return r.opt_text(m.status);
      case 7:
        if (r.null()) return m.pid.reset();
        // The range matches int32_t, so the cast loses nothing.
        m.pid = static_cast<int32_t>(r.integer_in(INT32_MIN, INT32_MAX));
        return;
      case 8: return r.opt_text(m.queued_at);
      case 9: return r.opt_text(m.kind);
      case 10: return r.opt_text(m.source_path);
      case 11: {
        if (r.null()) return m.step_seconds.reset();
        auto& map = m.step_seconds.emplace();
        r.object([&](std::string_view key) { map[key] = r.number(); });
        map.shrink_to_fit();
        return;
      }
      case 12: return r.opt_text(m.redo);
      case 13: return r.opt_text(m.started_at);
      case 14: return r.opt_text(m.step_started_at);
      case 15: return r.opt_number(m.progress);
      case 16: return r.opt_text(m.error);
    }
  });
}

// Serialises every read-merge-write of meta.json in this process.
std::mutex WRITING;

// Bytes that are not UTF-8 kept apart, escaped (path_key.h).
std::string path_text(const fs::path& p) { return path_key::escaped(p.native()); }

// A file's stem: the name without its last extension; ".memo" stays whole,
// "memo." loses the dot.
std::string stem_of(const fs::path& source) {
  std::string name = source.filename().native();
  if (name == "." || name == "..") return "";
  size_t dot = name.rfind('.');
  if (dot == std::string::npos || dot == 0) return name;
  return name.substr(0, dot);
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

Result<Meta> Meta::parse(std::string_view text) { return json::parse_record<Meta>(text, read_meta); }

std::string meta::resolved(const fs::path& path) {
  std::error_code ec;
  // canonical() follows links but fails on a path that does not exist; the code below then makes
  // it absolute by text alone.
  fs::path real = fs::canonical(path, ec);
  if (!ec) return path_text(real);
  if (path.empty()) return "";
  fs::path abs = fs::absolute(path, ec);
  if (ec) return path_text(path);
  fs::path out;
  for (const auto& part : abs) {
    // "/a/./b/" becomes "/a/b". A ".." part stays, as removing it by text could name another place
    // when a link precedes it.
    if (part == "." || part.empty()) continue;
    out /= part;
  }
  return path_text(out);
}

std::string meta::base_id(std::string_view stem) {
  // ^([0-9]{8})[- _]?([0-9]{6})
  if (stem.size() >= 14 && std::all_of(stem.begin(), stem.begin() + 8, is_digit)) {
    size_t t = 8;
    // "20250131 142530 talk" gives "20250131-142530". With only five digits after the separator,
    // as in "20250131-14253", no time is found and the general rule below applies.
    if (stem[8] == '-' || stem[8] == ' ' || stem[8] == '_') {
      if (stem.size() >= 15 && std::all_of(stem.begin() + 9, stem.begin() + 15, is_digit))
        return fmt::format("{}-{}", stem.substr(0, 8), stem.substr(9, 6));
    }
    if (std::all_of(stem.begin() + t, stem.begin() + t + 6, is_digit))
      return fmt::format("{}-{}", stem.substr(0, 8), stem.substr(8, 6));
  }
  // Runs of non-word characters become one hyphen; hyphens trimmed.
  std::string out;
  // A gap is only noted, and its hyphen is written when the next word character comes, so none
  // lands at either end: " Team: sync!" gives "Team-sync".
  bool gap = false;
  for (size_t i = 0; i < stem.size();) {
    size_t start = i;
    char32_t c = unicode::next(stem, i);
    if (unicode::is_word(c)) {
      if (gap && !out.empty()) out += '-';
      gap = false;
      out.append(stem.substr(start, i - start));
    } else {
      gap = true;
    }
  }
  if (out.empty()) return "recording";
  return out;
}

std::string meta::id_for(const fs::path& data_folder, const fs::path& source) {
  std::string base = base_id(unicode::to_valid_utf8(stem_of(source)));
  std::string want = resolved(source);
  // Tries base, base-2, base-3 and so on until one is free or already belongs to this source, so
  // the same file finds its own folder again. Nothing is created here: until a folder exists, two
  // sources with the same base get the same id.
  for (uint64_t n = 1;; ++n) {
    std::string candidate = n == 1 ? base : fmt::format("{}-{}", base, n);
    fs::path entry = data_folder / candidate;
    if (!files::has_metadata(entry)) return candidate;
    // A plain file of that name is not a recording folder to reuse.
    std::error_code ec;
    if (!fs::is_directory(entry, ec)) continue;
    auto current = load(entry);
    if (!current) continue;  // unreadable meta.json: the folder is not free
    if (!current->has_value()) return candidate;
    // A meta.json without a source_path, or with null there, does not hold the name.
    auto it = (*current)->find("source_path");
    if (it == (*current)->end() || it->is_null()) return candidate;
    if (it->is_string() && (it->get_ref<const std::string&>() == want ||
                            it->get_ref<const std::string&>() == path_key::legacy(want)))
      return candidate;
  }
}

Result<std::optional<Json>> meta::load(const fs::path& folder) {
  fs::path file = folder / "meta.json";
  // There are three outcomes: nothing when there is no file, the object, or an error when it can't
  // be read or is no object. id_for() and update() rely on the difference.
  if (!files::has_metadata(file)) return std::optional<Json>{};
  Json v = TRY(files::read<Json>(file));
  if (!v.is_object())
    return Error::msg("{} holds {}, not an object", file.string(), json::kind_name(v))
        .context("parsing {}", file.string());
  return std::optional<Json>(std::move(v));
}

Json meta::read(const fs::path& folder) {
  auto v = load(folder);
  // Missing and unreadable files both give an empty object, so a caller that wrote this back could
  // lose what an unreadable file holds; update() goes through load() and stops instead.
  if (!v || !v->has_value()) return Json::object();
  return std::move(**v);
}

Result<Json> meta::update(const fs::path& folder, const Json& changes) {
  std::lock_guard lock(WRITING);
  std::optional<Json> current = TRY(load(folder));
  Json object = current ? std::move(*current) : Json::object();
  if (changes.is_object()) {
    // The merge is top-level: a nested object such as step_seconds is replaced whole, and a null
    // is stored, not taken as a removal.
    for (const auto& [key, value] : changes.items()) object[key] = value;
  }
  TRY(files::write(folder / "meta.json", object));
  return object;
}

bool meta::is_safe_id(std::string_view id) {
  if (id.empty() || id == "." || id == "..") return false;
  // The length is given because a view made from the literal alone would stop at its NUL.
  return id.find_first_of(std::string_view("/\\\0", 3)) == std::string_view::npos;
}

std::string meta::id_or_folder(std::string_view id, const fs::path& folder) {
  if (is_safe_id(id)) return std::string(id);
  fs::path f = folder;
  // "/a/b/" has no file name until the parent step turns it into "/a/b".
  if (!f.empty() && !f.has_filename()) f = f.parent_path();
  std::string name = f.filename().native();
  if (name == "." || name == "..") return "";
  return unicode::to_valid_utf8(name);
}

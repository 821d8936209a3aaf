/*
 * Keeps the preferences as one JSON object and works every typed field out of it. Loading, setting
 * a key and merging a change onto the file all end in from_values, so the map is the source and
 * the fields are a reading of it. Writing goes through save_to, which reads the target first and
 * gives up if that fails or finds something other than an object. prefs::write differs from save
 * in that it merges only the changed keys onto the file's present contents. In snapshot mode load
 * leaves the settings file unread, and neither load nor save writes it.
 */
#include "app/model/prefs.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <system_error>

#include <sys/stat.h>

#include <fmt/format.h>

#include "core/files.h"
#include "core/paths.h"
#include "core/state_file.h"
#include "platform/defaults.h"

namespace fs = std::filesystem;

namespace {

bool snapshot_mode() {
  const char* s = std::getenv("KAVRO_SNAPSHOT");
  return s && *s;
}

// Takes a JSON number, or a string that is a number from end to end: "+12.5" gives 12.5, while
// "12px" and "" give none. The plus sign is taken off first because from_chars does not accept
// one. Text such as "inf" parses, so the finite check is what turns it away.
std::optional<double> number(const Json& v) {
  if (v.is_number()) return v.get<double>();
  if (!v.is_string()) return std::nullopt;
  std::string_view s = v.get_ref<const std::string&>();
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  if (s.empty()) return std::nullopt;
  double d = 0;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), d);
  if (ec != std::errc() || end != s.data() + s.size() || !std::isfinite(d)) return std::nullopt;
  return d;
}

// A missing or unreadable value gives the fallback, but a readable one outside the range is pulled
// to the nearer end. For sidebarWidth, "wide" gives 210 and 400 gives 320.
double number_in(const Json& values, const char* key, double fallback, double lo, double hi) {
  double d = fallback;
  if (auto it = values.find(key); it != values.end())
    if (auto n = number(*it)) d = *n;
  return std::clamp(d, lo, hi);
}

// Only a real JSON boolean counts: 1 or "true" gives the fallback.
bool flag(const Json& values, const char* key, bool fallback) {
  auto it = values.find(key);
  return it != values.end() && it->is_boolean() ? it->get<bool>() : fallback;
}

// An empty string in the map is kept as a value; the fallback stands in only for a missing key or
// another type.
std::string text(const Json& values, const char* key, const char* fallback) {
  auto it = values.find(key);
  return it != values.end() && it->is_string() ? it->get<std::string>() : std::string(fallback);
}

std::optional<std::string> optional_text(const Json& values, const char* key) {
  auto it = values.find(key);
  if (it != values.end() && it->is_string()) return it->get<std::string>();
  return std::nullopt;
}

// The error_code form makes a path that cannot be examined count as absent instead of throwing.
bool is_regular_file(const std::string& path) {
  std::error_code ec;
  return fs::is_regular_file(path, ec);
}

}  // namespace

std::optional<fs::path> Prefs::file() { return library::settings_file(); }

Prefs Prefs::from_values(Json values) {
  // Anything but an object becomes an empty one, so the key lookups below are valid and every
  // field gets its default.
  if (!values.is_object()) values = Json::object();
  Prefs p;
  if (auto it = values.find("folderIcons"); it != values.end() && it->is_object())
    for (auto& [k, v] : it->items())
      if (v.is_string()) p.folder_icons[k] = v.get<std::string>();
  p.sidebar_width = number_in(values, "sidebarWidth", 210, 170, 320);
  p.list_width = number_in(values, "listWidth", 340, 260, 520);
  p.note_split = number_in(values, "noteSplit", 0.5, 0.3, 0.7);
  p.folders = json::strings_of(values, "folders");
  p.folder_order = json::strings_of(values, "folderOrder");
  p.dictionary_list_width = number_in(values, "dictionaryListWidth", 340, 260, 520);
  p.model = text(values, "model", "sonnet");
  p.note_language = text(values, "noteLanguage", "auto");
  {
    auto it = values.find("claudeConnection");
    p.claude_api = it != values.end() && it->is_string() && it->get_ref<const std::string&>() == "api";
  }
  // A negative count becomes 0, so -5 does not wrap to a huge unsigned number. A fraction such as
  // 2.5, or a string, matches neither branch and leaves the default 0.
  if (auto it = values.find("minMinutes"); it != values.end()) {
    if (it->is_number_unsigned()) p.min_minutes = it->get<std::uint64_t>();
    else if (it->is_number_integer()) p.min_minutes = std::uint64_t(std::max<std::int64_t>(0, it->get<std::int64_t>()));
  }
  p.queue_paused = flag(values, "queuePaused", false);
  p.auto_process = flag(values, "autoProcess", true);
  p.notify = flag(values, "notify", true);
  p.library_path = optional_text(values, "libraryPath");
  p.uv_path = text(values, "uvPath", "");
  p.auto_import_wispr = flag(values, "autoImport.wispr", false);
  p.auto_import_pocket = flag(values, "autoImport.pocket", false);
  p.my_emails = text(values, "myEmails", "");
  p.auto_since = optional_text(values, "autoSince");
  p.auto_checks = flag(values, "SUEnableAutomaticChecks", true);
  p.auto_update = flag(values, "SUAutomaticallyUpdate", false);
  // Moved last, since all the reads above look into this map. It is stored as it came: a width
  // clamped in its field keeps its original number here.
  p.values = std::move(values);
  return p;
}

std::optional<Json> Prefs::earlier_values() { return earlier_values(platform::system_defaults()); }

// None when the domain cannot be exported, when its text does not parse, or when the top level is
// not a dictionary.
std::optional<Json> Prefs::earlier_values(const platform::Defaults& earlier) {
  std::optional<std::string> xml = earlier.export_domain(kEarlierDomain);
  if (!xml) return std::nullopt;
  Result<plist::Value> v = plist::parse(*xml);
  if (!v || !v->is<plist::Dict>()) return std::nullopt;
  return prefs::json(*v);
}

Prefs Prefs::load() { return load(platform::system_defaults()); }

Prefs Prefs::load(const platform::Defaults& earlier) {
  // Evaluated only on the paths that need it, so the earlier program's defaults are not queried
  // when the settings file reads well.
  auto migrated = [&] { return from_values(earlier_values(earlier).value_or(Json::object())); };
  if (snapshot_mode()) return migrated();
  std::optional<fs::path> path = file();
  if (!path) return from_values(Json::object());
  Result<std::optional<Json>> read = files::read_optional<Json>(*path);
  if (read && *read && (*read)->is_object()) return from_values(std::move(**read));
  Prefs p = migrated();
  // The read succeeded and found no file. A failed read, or a file holding something other than an
  // object, does not come in here.
  if (read && !*read) {
    // First start: keep the taken-over preferences as the new file.
    if (Result<> saved = p.save_to(*path); !saved)
      std::fprintf(stderr, "%s\n", prefs::could_not_save(saved.error()).c_str());
  }
  // A file that exists but does not read stays as it is: save_to refuses it.
  return p;
}

// Rebuilds the whole struct from the map, so a typed field that was assigned directly, without its
// key in values, loses that assignment here.
void Prefs::set(std::string_view key, Json value) {
  Json map = std::move(values);
  map[std::string(key)] = std::move(value);
  *this = from_values(std::move(map));
}

// Writes the whole map as it stands in memory, without merging what another writer has put into
// the file since; prefs::write does that merge.
void Prefs::save() const {
  if (snapshot_mode()) return;
  std::optional<fs::path> path = file();
  if (!path) return;
  if (Result<> saved = save_to(*path); !saved)
    std::fprintf(stderr, "%s\n", prefs::could_not_save(saved.error()).c_str());
}

namespace {

// What the file holds now: none when it is missing; an error (the file left
// as it is) when it does not read as an object.
Result<std::optional<Json>> held(const fs::path& path) {
  Result<std::optional<Json>> existing = files::read_optional<Json>(path);
  if (!existing)
    return std::move(existing).error().push_context(
        fmt::format("leaving {} as it is, since it cannot be read", path.string()));
  if (*existing && !(*existing)->is_object())
    return Error::msg("{} holds {}, not an object", path.string(), json::kind_name(**existing))
        .context("leaving {} as it is", path.string());
  return existing;
}

Result<> replace_keeping_mode(const fs::path& path, const Json& values) {
  std::optional<mode_t> mode;
  // The mask keeps the permission, set-id and sticky bits and drops the file type. With no file
  // there, mode stays empty and no mode is asked for.
  if (struct stat st; ::stat(path.c_str(), &st) == 0) mode = st.st_mode & 07777;
  return files::replace(path, state_file::render(values), "replacing {}", mode);
}

// Puts into `base` what differs from `before` to `after`: keys set or
// changed, keys removed; objects key by key.
void put_changes(Json& base, const Json& before, const Json& after) {
  // With before {a:1, b:2}, after {a:1, b:3} and base {a:9, b:2}, key a is skipped as unchanged,
  // so base keeps its 9, and b becomes 3. Nested objects merge the same way only when all three
  // sides hold an object; otherwise the new value replaces the old one whole.
  for (const auto& [key, value] : after.items()) {
    auto was = before.find(key);
    if (was != before.end() && *was == value) continue;
    auto now = base.find(key);
    if (was != before.end() && was->is_object() && value.is_object() && now != base.end() && now->is_object())
      put_changes(*now, *was, value);
    else
      base[key] = value;
  }
  // Only keys that the change itself removed are erased. A key found in base alone was added by
  // another writer and stays.
  for (const auto& [key, value] : before.items())
    if (!after.contains(key)) base.erase(key);
}

}  // namespace

Result<> Prefs::save_to(const fs::path& path) const {
  // A bare file name has no parent folder to create.
  if (path.has_parent_path()) {
    std::error_code ec;
    fs::create_directories(path.parent_path(), ec);
    if (ec) return Error(ec.message());
  }
  // Never replace a file whose contents we could not read.
  TRY(held(path));
  return replace_keeping_mode(path, values);
}

// A path set by the user is returned without checking that it exists. When none of the usual
// places has the program, the first one is returned, so callers always get a path, though perhaps
// to a file that is not there.
std::string Prefs::uv() const {
  if (!uv_path.empty()) return uv_path;
  std::string home = paths::home().string();
  // Where uv's installer, cargo and the system put it on Linux.
  const std::string candidates[] = {home + "/.local/bin/uv", home + "/.cargo/bin/uv", "/usr/local/bin/uv",
                                    "/usr/bin/uv"};
  for (const std::string& c : candidates)
    if (is_regular_file(c)) return c;
  return candidates[0];
}

namespace prefs {

// The change must edit values, directly or through set, because the merge compares the two maps
// and then rebuilds the typed fields.
Result<> write(Prefs& prefs, const Change& change, bool snapshot) {
  Prefs next = prefs;
  change(next);
  std::optional<fs::path> path = snapshot ? std::nullopt : Prefs::file();
  if (path) {
    // Only the keys this change sets, on top of what the file holds now:
    // another copy or another writer may have written since it was read.
    std::optional<Json> now = TRY(held(*path));
    // With no file yet there is nothing to merge onto, and the changed copy is saved whole.
    if (now) {
      put_changes(*now, prefs.values, next.values);
      next = Prefs::from_values(std::move(*now));
    }
    TRY(next.save_to(*path));
  }
  // Reached only when nothing had to be written or the write succeeded, since TRY returns early on
  // an error. After a merge, prefs also picks up what other writers had put into the file.
  prefs = std::move(next);
  return {};
}

std::string could_not_save(const Error& e) { return fmt::format("Could not save the preferences: {:#}", e); }

std::set<std::string> skipped(const Prefs& prefs) {
  std::vector<std::string> texts = json::strings_of(prefs.values, "skippedSources");
  return std::set<std::string>(texts.begin(), texts.end());
}

// Only builds the list; storing it under its key is left to the caller. A stored [b, a, b] with c
// added comes back as [a, b, c].
Json skipped_with(const Prefs& prefs, const std::string& source) {
  std::set<std::string> set = skipped(prefs);
  set.insert(source);
  Json list = Json::array();
  for (const auto& s : set) list.push_back(s);
  return list;
}

// Walks dictionaries and arrays recursively. Values that JSON cannot carry, such as raw data or a
// number that is not finite, become null instead of failing the whole conversion, so their keys
// remain.
Json json(const plist::Value& value) {
  return std::visit(
      [](const auto& v) -> Json {
        using T = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<T, plist::Dict>) {
          json::ObjectBuilder o;
          for (const auto& [k, e] : v) o.put(k, json(e));
          return o.take();
        } else if constexpr (std::is_same_v<T, plist::Array>) {
          Json a = Json::array();
          for (const auto& e : v) a.push_back(json(e));
          return a;
        } else if constexpr (std::is_same_v<T, bool>) {
          return v;
        } else if constexpr (std::is_same_v<T, plist::Integer>) {
          // An integer that fits neither the signed nor the unsigned form becomes null rather than
          // a wrapped number.
          switch (v.fits) {
            case plist::Integer::Fits::Signed: return v.i;
            case plist::Integer::Fits::Unsigned: return v.u;
            default: return nullptr;
          }
        } else if constexpr (std::is_same_v<T, double>) {
          if (!std::isfinite(v)) return nullptr;
          return v;
        } else if constexpr (std::is_same_v<T, std::string>) {
          return v;
        } else if constexpr (std::is_same_v<T, plist::Date>) {
          return plist::date_text(v);
        } else {
          return nullptr;  // data, UID
        }
      },
      value.v);
}

}  // namespace prefs

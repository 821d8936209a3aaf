/*
 * Turns a data folder into recording cards and lists them. Entry names are sorted first, those
 * with a meta.json become recording folders, and each folder's three JSON files are merged into
 * one flat card, which is then tested against the day bounds. A file that cannot be read or parsed
 * becomes an empty object on the way, so a damaged recording still yields a card with nulls and
 * empty lists. The py functions at the end render single JSON values as text.
 */
#include "core/library_index.h"

#include <dirent.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>

#include <fmt/format.h>

#include "core/files.h"
#include "core/json.h"
#include "core/strings.h"
#include "core/unicode.h"

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

namespace library {

namespace {

bool digit(char c) { return c >= '0' && c <= '9'; }

using json::member;

// An absent key becomes null, so a card has the same keys whatever its files hold.
Json stored(const Json& object, const char* key) {
  const Json* v = member(object, key);
  return v ? *v : Json(nullptr);
}

const std::string* nonempty_text(const Json& object, const char* key) {
  const Json* v = member(object, key);
  if (v == nullptr || !v->is_string()) return nullptr;
  const std::string& s = v->get_ref<const std::string&>();
  return s.empty() ? nullptr : &s;
}

// Rounded minutes, or null when the duration is absent, not a number or 0. 150 seconds is 2.5 and
// gives 2, 210 is 3.5 and gives 4, and 20 gives 0, not null.
Json minutes(const Json& meta) {
  const Json* d = member(meta, "duration");
  if (d == nullptr || !d->is_number()) return nullptr;
  double seconds = d->get<double>();
  if (seconds == 0) return nullptr;
  double m = std::nearbyint(seconds / 60.0);  // ties to even
  // Casting a double outside the int64 range is undefined, so values near the limit of about
  // 9.22e18 are clamped before the cast.
  if (m >= 9.2e18) return std::numeric_limits<std::int64_t>::max();
  if (m <= -9.2e18) return std::numeric_limits<std::int64_t>::min();
  return static_cast<std::int64_t>(m);
}

}  // namespace

std::vector<std::string> entry_names(const fs::path& data) {
  std::vector<std::string> names;
  DIR* dir = ::opendir(data.c_str());
  if (dir == nullptr) return names;
  for (;;) {
    errno = 0;
    const dirent* e = ::readdir(dir);
    if (e == nullptr) break;  // the end, or an error: the names so far
    std::string_view name = e->d_name;
    if (name == "." || name == "..") continue;
    names.emplace_back(name);
  }
  ::closedir(dir);
  // Sorted on each name's first eight bytes as one number (most significant
  // first, zeros after a shorter name, which no name holds), the whole names
  // compared only where those agree: the byte order, at a fraction of the
  // string comparisons.
  struct Key {
    std::uint64_t head;
    std::uint32_t at;
  };
  std::vector<Key> keys(names.size());
  for (std::size_t i = 0; i < names.size(); ++i) {
    // "ab" gives 0x6162000000000000. The cast to unsigned char keeps bytes from 0x80 up from being
    // sign-extended over the bytes already shifted in.
    std::uint64_t head = 0;
    for (std::size_t k = 0; k < 8; ++k)
      head = head << 8 | (k < names[i].size() ? static_cast<unsigned char>(names[i][k]) : 0u);
    keys[i] = Key{head, static_cast<std::uint32_t>(i)};
  }
  std::sort(keys.begin(), keys.end(), [&](const Key& a, const Key& b) {
    if (a.head != b.head) return a.head > b.head;
    // The operands are swapped to keep ties descending too: "2024-03-05b" goes before
    // "2024-03-05a", whose first eight bytes agree. The names must stay unmoved until the sort
    // ends.
    return names[b.at] < names[a.at];
  });
  std::vector<std::string> sorted;
  sorted.reserve(names.size());
  for (const Key& k : keys) sorted.push_back(std::move(names[k.at]));
  return sorted;
}

bool has_meta(const files::Within& library, const fs::path& folder) {
  const fs::path meta = folder / "meta.json";
  std::error_code ec;
  // The error_code overload gives false for a missing or unreadable path instead of throwing. It
  // follows links, hence the second test, which drops a meta.json whose link leads out of the
  // library.
  return fs::is_regular_file(meta, ec) && library.holds(meta);
}

std::vector<fs::path> recordings(const fs::path& data) {
  const files::Within library(data);
  std::vector<fs::path> out;
  for (const auto& n : entry_names(data)) {
    fs::path p = data / n;
    if (has_meta(library, p)) out.push_back(std::move(p));
  }
  return out;
}

bool is_day(std::string_view t) {
  // The size test comes first so that the fixed indexes stay in range.
  return t.size() == 10 && digit(t[0]) && digit(t[1]) && digit(t[2]) && digit(t[3]) && t[4] == '-' &&
         digit(t[5]) && digit(t[6]) && t[7] == '-' && digit(t[8]) && digit(t[9]);
}

Result<std::optional<std::string>> day(const std::optional<std::string>& value, std::string_view name) {
  if (!value || value->empty()) return std::optional<std::string>();
  if (is_day(*value)) return std::optional<std::string>(*value);
  return Error::msg("{} is a date as YYYY-MM-DD, not {}.", name, strings::quoted(*value));
}

bool within(const Json& card, const std::optional<std::string>& after, const std::optional<std::string>& before) {
  // Without bounds a card passes even if its recorded_at is missing or malformed; with either
  // bound such a card is left out.
  if (!after && !before) return true;
  const Json* at = member(card, "recorded_at");
  if (at == nullptr || !at->is_string()) return false;
  const std::string& s = at->get_ref<const std::string&>();
  if (s.size() < 10) return false;
  std::string_view d(s.data(), 10);
  if (!is_day(d)) return false;
  // Zero-padded fields of fixed width, year first, make text order the same as date order. With
  // after 2024-03-05, a recorded_at of 2024-03-05T09:00 is cut to its first ten characters and
  // stays in.
  if (after && d < std::string_view(*after)) return false;
  if (before && d > std::string_view(*before)) return false;
  return true;
}

Json card(const files::Within& library, const fs::path& folder) {
  return card_of(folder.filename().string(), object(library, folder / "meta.json"),
                 object(library, folder / "calendar.json"), object(library, folder / "speakers.json"));
}

// folder must not end in a slash: parent_path() would then be the folder itself and filename()
// empty.
Json card(const fs::path& folder) { return card(files::Within(folder.parent_path()), folder); }

namespace {

// Calls f with the text the card lists for each attendee of the calendar
// file (its name, else its email) and for each speaker (its name).
template <class F>
void each_attendee(const Json& calendar, F&& f) {
  const Json* list = member(calendar, "attendees");
  if (list == nullptr || !list->is_array()) return;
  for (const Json& a : *list) {
    if (!a.is_object()) continue;
    if (const std::string* n = nonempty_text(a, "name"))
      f(*n);
    else if (const std::string* e = nonempty_text(a, "email"))
      f(*e);
  }
}
template <class F>
void each_speaker(const Json& speakers, F&& f) {
  for (const auto& [label, entry] : speakers.items())
    if (const std::string* n = nonempty_text(entry, "name")) f(*n);
}

}  // namespace

// Shares each_attendee and each_speaker with card_of, so that both pick the same texts. A title
// that is not a string is stored in the card but not passed to f.
void head_texts(const Json& meta, const Json& calendar, const Json& speakers,
                const std::function<void(const std::string&)>& f) {
  if (const std::string* t = nonempty_text(meta, "title")) f(*t);
  if (const std::string* e = nonempty_text(calendar, "title")) f(*e);
  each_attendee(calendar, f);
  each_speaker(speakers, f);
}

Json card_of(std::string_view name, const Json& meta, const Json& calendar, const Json& speakers) {
  Json attendees = Json::array();
  each_attendee(calendar, [&](const std::string& a) { attendees.push_back(a); });
  Json names = Json::array();
  each_speaker(speakers, [&](const std::string& n) { names.push_back(n); });

  Json c = Json::object();
  // A folder name may hold arbitrary bytes, and dump() throws by default on text that is not
  // UTF-8.
  c["id"] = unicode::to_valid_utf8(name);
  c["title"] = stored(meta, "title");
  c["recorded_at"] = stored(meta, "recorded_at");
  c["minutes"] = minutes(meta);
  c["status"] = stored(meta, "status");
  c["kind"] = stored(meta, "kind");
  c["source"] = stored(meta, "source");
  c["calendar_event"] = stored(calendar, "title");
  c["attendees"] = std::move(attendees);
  c["speakers"] = std::move(names);
  return c;
}

Result<std::vector<Json>> list_recordings(const fs::path& data, const std::optional<std::string>& after,
                                          const std::optional<std::string>& before, std::uint64_t limit) {
  // The bounds are checked before the limit, so a malformed date is an error even when limit is 0.
  auto from = TRY(day(after, "after"));
  auto to = TRY(day(before, "before"));
  std::vector<Json> out;
  if (limit == 0) return out;
  const files::Within library(data);
  // Folders come in descending name order, so the loop can stop once limit cards match, without
  // reading the rest. Cards outside the bounds do not count towards it.
  for (const fs::path& folder : recordings(data)) {
    Json c = card(library, folder);
    if (!within(c, from, to)) continue;
    out.push_back(std::move(c));
    if (out.size() >= limit) break;
  }
  return out;
}

namespace {

TextFile text_file(files::ReadStatus status) {
  switch (status) {
    case files::ReadStatus::Ok: return TextFile::Text;
    case files::ReadStatus::Missing: return TextFile::Missing;
    case files::ReadStatus::NotRegular:
    case files::ReadStatus::Outside: return TextFile::NotRegular;
    case files::ReadStatus::NotText: return TextFile::NotText;
    default: return TextFile::Unreadable;
  }
}

}  // namespace

TextFile read_file(const files::Within& library, const fs::path& path, std::string& out) {
  return text_file(files::read_whole(path, out, files::size_cap(path), true, &library).status);
}

bool read_text(const files::Within& library, const fs::path& path, std::string& out) {
  return read_file(library, path, out) == TextFile::Text;
}

TextFile read_file(const files::OpenFolder& folder, const char* name, std::string& out) {
  return text_file(folder.read(name, out, files::size_cap(name)).status);
}

bool read_text(const files::OpenFolder& folder, const char* name, std::string& out) {
  return read_file(folder, name, out) == TextFile::Text;
}

Json object_of(std::string_view text) {
  Result<Json> v = files::parse_repaired<Json>(text);
  if (!v || !v->is_object()) return Json::object();
  // v is a Result, so returning *v plainly would copy the whole tree.
  return std::move(*v);
}

Json object(const files::Within& library, const fs::path& path) {
  std::string text;
  return read_text(library, path, text) ? object_of(text) : Json::object();
}

}  // namespace library

namespace py {

// Takes the shortest round-trip digits in scientific form and places the decimal point by hand.
// 1500 is written 1.5e+03: digits 15, exponent 3, so four whole digits, padded to 1500, then .0.
// 0.00123 is 1.23e-03: two zeros after the point, then 123. x must be finite, since the text is
// split at its e.
std::string float_(double x) {
  char buf[64];
  auto r = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::scientific);
  std::string sci(buf, r.ptr);
  bool negative = !sci.empty() && sci[0] == '-';
  if (negative) sci.erase(0, 1);
  std::size_t e = sci.find('e');
  std::string digits;
  for (std::size_t i = 0; i < e; ++i)
    if (sci[i] != '.') digits += sci[i];
  int exp = std::stoi(sci.substr(e + 1));
  std::string out;
  if (exp >= 0) {
    std::size_t whole = static_cast<std::size_t>(exp) + 1;
    if (digits.size() <= whole) {
      out = digits + std::string(whole - digits.size(), '0');
    } else {
      out = digits.substr(0, whole) + "." + digits.substr(whole);
    }
  } else {
    out = "0." + std::string(static_cast<std::size_t>(-exp - 1), '0') + digits;
  }
  if (out.find('.') == std::string::npos) out += ".0";
  return negative ? "-" + out : out;
}

std::string shown(const Json& v) {
  switch (v.type()) {
    case Json::value_t::null: return "None";
    case Json::value_t::boolean: return v.get<bool>() ? "True" : "False";
    case Json::value_t::number_float: return float_(v.get<double>());
    case Json::value_t::number_integer: return std::to_string(v.get<std::int64_t>());
    // Unsigned values have a case of their own because those above the int64 maximum would turn
    // negative in the signed one.
    case Json::value_t::number_unsigned: return std::to_string(v.get<std::uint64_t>());
    case Json::value_t::string: return v.get<std::string>();
    // The replace handler writes U+FFFD for invalid UTF-8, where the default would throw. Inside a
    // list or object values keep their JSON spelling, so a nested null is null, not None.
    default: return v.dump(-1, ' ', false, Json::error_handler_t::replace);
  }
}

}  // namespace py

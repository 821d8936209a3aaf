/*
 * Turns a service's recordings into library entries: it names files by local start time, reads
 * timestamps, spots recordings taken by an earlier run and puts new ones in line. Date text goes
 * through a Reader, which read_date_time drives field by field, and assemble turns the numbers
 * into a Moment. The audio's file name is the shared record of what is done: `imported` looks for
 * it in the folder, and enqueue gives a staged file that name as its last step.
 */
#include "core/import_books.h"

#include <dirent.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <cmath>
#include <ctime>

#include "core/files.h"
#include "core/meta.h"
#include "core/moment.h"
#include "core/unicode.h"

namespace fs = std::filesystem;

namespace importers {
namespace {

struct LocalTime {
  std::tm tm{};
  long offset = 0;  // seconds east of UTC
};

// floor rounds toward the past, so half a second before 1970 becomes -1 and not 0. The offset is
// the one in force at that moment, daylight saving included.
LocalTime to_local(Moment m) {
  auto secs = std::chrono::floor<std::chrono::seconds>(m.time_since_epoch()).count();
  std::time_t t = static_cast<std::time_t>(secs);
  LocalTime lt;
  localtime_r(&t, &lt.tm);
  lt.offset = lt.tm.tm_gmtoff;
  return lt;
}

std::string strftime_of(const std::tm& tm, const char* format) {
  char buf[64];
  // strftime gives 0 when the text does not fit, which would yield an empty string; the formats
  // used here need far fewer than 64 bytes.
  size_t n = std::strftime(buf, sizeof buf, format, &tm);
  return std::string(buf, n);
}

const char* const INVALID = "input contains invalid characters";
const char* const TOO_SHORT = "premature end of input";
const char* const TOO_LONG = "trailing input";
const char* const OUT_OF_RANGE = "input is out of range";

// A small cursor over the text being read.
struct Reader {
  // The view does not own its text, which must outlive the reader. `i` moves only past characters
  // that were accepted.
  std::string_view s;
  size_t i = 0;

  // Reads exactly `count` digits and takes neither sign nor space. The callers ask for 2 or 4, so
  // the value cannot overflow.
  Result<long long> digits(size_t count) {
    long long v = 0;
    for (size_t k = 0; k < count; ++k) {
      if (i >= s.size()) return Error(TOO_SHORT);
      char c = s[i];
      if (c < '0' || c > '9') return Error(INVALID);
      v = v * 10 + (c - '0');
      ++i;
    }
    return v;
  }
  Result<> literal(char c) {
    if (i >= s.size()) return Error(TOO_SHORT);
    if (s[i] != c) return Error(INVALID);
    ++i;
    return {};
  }
  // ".123" → nanoseconds; nothing when no dot follows.
  Result<long long> fraction() {
    if (i >= s.size() || s[i] != '.') return 0LL;
    ++i;
    size_t start = i;
    long long nanos = 0;
    size_t used = 0;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') {
      // Digits after the ninth are consumed but dropped, which truncates to whole nanoseconds.
      if (used < 9) {
        nanos = nanos * 10 + (s[i] - '0');
        ++used;
      }
      ++i;
    }
    if (i == start) return Error(i >= s.size() ? TOO_SHORT : INVALID);
    // Scales short fractions up: ".5" reads as 5 and takes eight more zeros to become 500000000.
    for (; used < 9; ++used) nanos *= 10;
    return nanos;
  }
  // "+HH:MM" or, when colons are optional, "+HHMM"; seconds east of UTC.
  Result<long long> offset(bool colon_optional) {
    if (i >= s.size()) return Error(TOO_SHORT);
    char sign = s[i];
    if (sign != '+' && sign != '-') return Error(INVALID);
    ++i;
    long long h = TRY(digits(2));
    // "+05:30" gives 19800 and "-05:30" gives -19800. "+0530" is read only with `colon_optional`.
    if (i < s.size() && s[i] == ':') {
      ++i;
    } else if (!colon_optional) {
      return Error(i >= s.size() ? TOO_SHORT : INVALID);
    }
    long long m = TRY(digits(2));
    if (h > 23 || m > 59) return Error(OUT_OF_RANGE);
    long long off = h * 3600 + m * 60;
    return sign == '-' ? -off : off;
  }
  Result<> end() {
    if (i != s.size()) return Error(TOO_LONG);
    return {};
  }
};

Result<Moment> assemble(long long y, long long mo, long long d, long long h, long long mi, long long sec,
                        long long nanos, long long offset) {
  // The month is tested first, so days_in_month sees only 1 to 12. A leap second written as 60 is
  // refused.
  if (mo < 1 || mo > 12 || d < 1 || d > moment::days_in_month(int(y), int(mo)) || h > 23 || mi > 59 ||
      sec > 59)
    return Error(OUT_OF_RANGE);
  long long days = moment::days_from_civil(int(y), int(mo), int(d));
  // The offset is subtracted to reach UTC: 10:15:00 at +01:00 is 36900 - 3600 = 33300 seconds into
  // the day, or 09:15:00.
  long long secs = days * 86400 + h * 3600 + mi * 60 + sec - offset;
  // The clock counts nanoseconds: about 292 years either side of 1970.
  constexpr long long kLimit = std::chrono::duration_cast<std::chrono::seconds>(Moment::duration::max()).count() - 1;
  // The limit sits one second inside the clock's range, so adding a fraction below one second
  // cannot overflow.
  if (secs < -kLimit || secs > kLimit) return Error(OUT_OF_RANGE);
  return Moment(std::chrono::duration_cast<Moment::duration>(std::chrono::seconds(secs) +
                                                             std::chrono::nanoseconds(nanos)));
}

// `spaced` picks the whole layout: a space on both sides of the time and an optional colon in the
// offset. Without it the offset follows directly and needs its colon, so "+0100" is refused.
Result<Moment> read_date_time(std::string_view text, bool spaced) {
  Reader r{text};
  long long y = TRY(r.digits(4));
  TRY(r.literal('-'));
  long long mo = TRY(r.digits(2));
  TRY(r.literal('-'));
  long long d = TRY(r.digits(2));
  if (r.i >= text.size()) return Error(TOO_SHORT);
  char sep = text[r.i];
  if (spaced ? sep != ' ' : (sep != 'T' && sep != 't' && sep != ' ')) return Error(INVALID);
  ++r.i;
  long long h = TRY(r.digits(2));
  TRY(r.literal(':'));
  long long mi = TRY(r.digits(2));
  TRY(r.literal(':'));
  long long sec = TRY(r.digits(2));
  long long nanos = TRY(r.fraction());
  if (spaced) TRY(r.literal(' '));
  long long off = TRY(r.offset(spaced));
  TRY(r.end());
  return assemble(y, mo, d, h, mi, sec, nanos, off);
}

Error fs_error(const std::error_code& ec) { return Error(ec.message()); }

}  // namespace

std::string lossy(std::string_view text) { return unicode::to_valid_utf8(text); }

// The identifier is cut to eight characters before the filter, so the last part can be shorter:
// "ab:cd/ef-gh" is cut to "ab:cd/ef" and leaves "abcdef".
std::string stem(Moment start, std::string_view id) {
  std::string out = strftime_of(to_local(start).tm, "%Y%m%d-%H%M%S");
  out += '-';
  std::string valid = lossy(id);
  size_t cut = unicode::offset_of(valid, 8);
  for (char c : std::string_view(valid).substr(0, cut)) {
    bool keep = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
    if (keep) out += c;
  }
  return out;
}

std::string local(Moment start) { return strftime_of(to_local(start).tm, "%Y-%m-%d %H:%M"); }

std::string rfc3339_local(Moment moment) {
  LocalTime lt = to_local(moment);
  long off = lt.offset;
  // The sign is taken before the offset is made positive, so that division and remainder work on
  // the magnitude: -12600 gives "-03:30".
  char sign = off < 0 ? '-' : '+';
  if (off < 0) off = -off;
  return strftime_of(lt.tm, "%Y-%m-%dT%H:%M:%S") + fmt::format("{}{:02}:{:02}", sign, off / 3600, off % 3600 / 60);
}

namespace {

// "%Y%m%d-%H%M%S-": the start that begins every stem.
constexpr std::size_t kStampSize = 16;

// Tests the shape only, as in "20250312-101500-", not whether the date exists. The length check
// comes first because the fixed positions are read right after it.
bool is_stamp(std::string_view s) {
  if (s.size() < kStampSize || s[8] != '-' || s[15] != '-') return false;
  for (std::size_t i = 0; i < 15; ++i)
    if (i != 8 && (s[i] < '0' || s[i] > '9')) return false;
  return true;
}

// Whether the sidecar of that stem names the service's id.
bool sidecar_names(const fs::path& folder, std::string_view stem, std::string_view id) {
  // A sidecar that is absent or unreadable, or whose id is not a string, counts as no match.
  auto sidecar = files::read<Json>(folder / (std::string(stem) + ".json"));
  if (!sidecar) return false;
  const Json* named = json::member(*sidecar, "id");
  return named && named->is_string() && named->get_ref<const std::string&>() == id;
}

}  // namespace

bool imported(const fs::path& folder, std::string_view stem, std::string_view id) {
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) return false;
  // The dot keeps a stem ending in "abc" from matching a file whose stem ends in "abcd".
  std::string prefix = std::string(stem) + ".";
  // The same recording under another start: "<stamp>-<id part>.<ext>".
  std::string_view id_part = is_stamp(stem) ? stem.substr(kStampSize) : std::string_view();
  std::vector<std::string> other_starts;
  bool found = false;
  while (dirent* e = ::readdir(dir)) {
    std::string name = lossy(e->d_name);
    // A sidecar or partial copy can remain from a run that never finished, so neither proves that
    // the audio arrived.
    if (name.ends_with(".json") || name.ends_with(".part")) continue;
    if (name.starts_with(prefix)) {
      found = true;
      break;
    }
    // Collects files with the same id part under any stamp, such as "20250312-101500-abcd1234.m4a"
    // for a stem at 11:15. Different ids can share those characters, so each candidate's sidecar
    // is asked once the folder is closed.
    if (!id.empty() && !id_part.empty() && is_stamp(name) && name.compare(kStampSize, id_part.size(), id_part) == 0 &&
        name.size() > kStampSize + id_part.size() && name[kStampSize + id_part.size()] == '.')
      other_starts.push_back(name.substr(0, kStampSize + id_part.size()));
  }
  ::closedir(dir);
  if (found) return true;
  for (const auto& other : other_starts)
    if (sidecar_names(folder, other, id)) return true;
  return false;
}

Json duration_value(std::optional<double> length) {
  if (!length || *length == 0.0) return nullptr;
  // 12.34 becomes 123.4, then 123, then 12.3. A length of 0.04 ends as the number 0.0, not null,
  // since only an exact zero was turned away above.
  double rounded = std::round(*length * 10.0) / 10.0;
  if (!std::isfinite(rounded)) return nullptr;
  if (rounded == 0.0) rounded = 0.0;  // no "-0.0"
  return rounded;
}

Result<std::string> enqueue(const fs::path& library, std::string_view service, const fs::path& audio,
                            Moment start, std::optional<double> length, std::string_view title,
                            const Json& sidecar) {
  fs::path part = audio;
  part += ".part";
  std::error_code staged_ec;
  // Settled once before the steps, because the rename at their end changes the answer while the
  // cleanup still depends on it.
  const bool staged = fs::is_regular_file(part, staged_ec);
  auto steps = [&]() -> Result<std::string> {
    fs::path side = audio;
    side.replace_extension(".json");
    TRY(files::write(side, sidecar));

    std::string id = meta::id_for(library, audio);
    fs::path folder = library / id;
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec) return fs_error(ec);

    // A staged file does not exist under its final name yet, and canonical fails on a missing
    // path. So the folder is resolved and the name appended.
    fs::path real = staged ? fs::canonical(audio.parent_path(), ec) / audio.filename() : fs::canonical(audio, ec);
    if (ec) return fs_error(ec);
    Json keys = Json::object();
    keys["id"] = id;
    keys["title"] = title.empty() ? Json(nullptr) : Json(lossy(title));
    keys["recorded_at"] = rfc3339_local(start);
    keys["duration"] = duration_value(length);
    keys["source"] = std::string(service);
    keys["source_path"] = lossy(real.string());
    keys["status"] = "waiting";
    keys["queued_at"] = rfc3339_local(std::chrono::system_clock::now());
    // update merges keys, so the null replaces an error left by an earlier attempt.
    keys["error"] = nullptr;
    TRY(meta::update(folder, keys));
    if (staged) {
      fs::rename(part, audio, ec);
      if (ec) return fs_error(ec);
    }
    return id;
  };
  auto id = steps();
  if (!id) {
    // Not in line: take the audio away so the recording does not count as
    // imported and the next run tries it again.
    std::error_code ec;
    // A failure to remove is ignored so that the error from the steps is the one returned. The
    // sidecar and the library folder stay.
    fs::remove(staged ? part : audio, ec);
  }
  return id;
}

std::optional<std::string> unsafe_id(std::string_view id) {
  if (meta::is_safe_id(id)) return std::nullopt;
  return "its identifier cannot name a file";
}

Result<fs::path> private_temp_folder(std::string_view prefix) {
  std::error_code ec;
  fs::path base = fs::temp_directory_path(ec);
  if (ec) base = "/tmp";
  // mkdtemp replaces the six X's in place, so it needs a writable string, which afterwards holds
  // the folder's real name. The folder stays until the caller removes it.
  std::string tmpl = (base / (std::string(prefix) + "XXXXXX")).string();
  if (!::mkdtemp(tmpl.data())) return files::os_error(errno).context("creating a temporary folder in {}", base.string());
  return fs::path(tmpl);
}

Result<Moment> read_rfc3339(std::string_view text) { return read_date_time(text, false); }
Result<Moment> read_spaced_date(std::string_view text) { return read_date_time(text, true); }

}  // namespace importers

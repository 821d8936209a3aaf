/*
 * Turns the audio files of a folder into memos with a date, a length and a key that tells whether
 * the library holds them. list joins the SQLite database's rows, the stamps in file names and the
 * files' own times, and asks Lengths for what the rows lack. Lengths and Database each run one
 * background job at a time and bring its result in through take, so results appear only when the
 * owner calls again. Their members have no lock: the jobs work on copies, and the calls belong on
 * one thread.
 */
#include "app/model/voice_memos.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <ctime>
#include <regex>

#include <fmt/format.h>

#include "app/model/drags.h"
#include "app/model/recording.h"
#include "core/parallel.h"
#include "core/paths.h"
#include "core/path_key.h"
#include "core/process.h"
#include "core/sqlite_api.h"
#include "core/strings.h"
#include "core/unicode.h"

namespace fs = std::filesystem;

namespace voice_memos {
namespace {

constexpr const char* kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
constexpr const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// Eight digits, at most one dash, space or underscore, then six digits, at the start of the text;
// anything may follow. The expression is compiled once, at first use.
const std::regex& stamp() {
  static const std::regex re(R"(^(\d{8})[- _]?(\d{6}))");
  return re;
}

When local_of(std::time_t t, long nanos) {
  std::tm tm{};
  localtime_r(&t, &tm);
  return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, nanos};
}

// 0 Sunday .. 6 Saturday.
int weekday(const When& d) {
  // January and February count with the year before, which puts the leap day at the end of a year.
  // For 5 January 2024, y is 2023 and the sum is 2023 + 505 - 20 + 5 + 0 + 5 = 2518; 2518 % 7 is
  // 5, a Friday. The month must be 1 to 12, as it picks from the table.
  static const int t[] = {0, 3, 2, 5, 0, 3, 5, 1, 4, 6, 2, 4};
  int y = d.year - (d.month < 3);
  return (y + y / 4 - y / 100 + y / 400 + t[d.month - 1] + d.day) % 7;
}

// A dot at the very start does not begin an extension: ".m4a" stays whole, while "a.b.m4a" gives
// "a.b".
std::string stem_of(const fs::path& p) {
  std::string name = unicode::to_valid_utf8(p.filename().string());
  auto dot = name.rfind('.');
  return dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
}

// Never says zero: 0.2 gives "1 s". From 60 on it counts minutes, rounded to the nearest, so 90
// gives "2 min".
std::string rounded_length(double d) {
  if (d < 60) return fmt::format("{} s", std::max<long long>(1, std::llround(d)));
  return fmt::format("{} min", std::max<long long>(1, std::llround(d / 60)));
}

}  // namespace

std::optional<fs::path> folder() {
  auto data = paths::xdg_home(paths::Xdg::Data);
  if (!data) return std::nullopt;
  return *data / "org.gnome.SoundRecorder";
}

std::optional<double> Lengths::find(const Key& k) const {
  auto it = known_.find(k);
  return it == known_.end() ? std::nullopt : it->second;
}

// asked_ holds the keys that are queued or being read, so listing the folder again during a
// reading does not queue a file twice.
void Lengths::want(const std::vector<Key>& keys) {
  for (const Key& k : keys)
    if (!known_.contains(k) && asked_.insert(k).second) queued_.push_back(k);
  if (!reader_) start();
}

void Lengths::start() {
  if (queued_.empty()) return;
  // The job takes the queue and copies of the reader and the limit, so it uses no member from the
  // other thread. The result has its full size beforehand, and each worker writes only the slot of
  // its own index.
  reader_ = Job<std::vector<std::pair<Key, std::optional<double>>>>::start(
      [keys = std::exchange(queued_, {}), reader = read, at_once = at_once] {
        std::vector<std::pair<Key, std::optional<double>>> out(keys.size());
        parallel::for_each(keys.size(), parallel::workers_for(keys.size(), 1, at_once), [&](std::size_t, std::size_t i) {
          out[i] = {keys[i], reader(keys[i].path)};
        });
        return out;
      });
}

bool Lengths::take() {
  if (!reader_ || !reader_->finished()) return false;
  auto read = reader_->take();
  reader_.reset();
  bool came = false;
  // A reading that failed as a whole leaves its files unknown, to be asked again.
  if (read)
    for (auto& [k, length] : *read) {
      // A none is stored too: a file that gave no length is not read again under the same key,
      // only once its size or time changes.
      known_[k] = length;
      asked_.erase(k);
      came = true;
    }
  else
    asked_.clear();
  // Keys wanted while this reading ran have waited in the queue and go out now.
  start();
  return came;
}

void Lengths::settle() {
  // take may start another job for keys that were queued meanwhile, hence a loop and not a single
  // wait.
  while (reader_) {
    reader_->wait();
    take();
  }
}

// Asks ffprobe for the bare number, without a section or key around it. The "file:" prefix keeps a
// name with a colon in it from being read as a protocol.
std::optional<double> Lengths::probe(const fs::path& file) {
  // Local files only: a playlist in disguise fetches nothing.
  process::Command c("/usr/bin/ffprobe", {"-v", "error", "-protocol_whitelist", "file", "-show_entries",
                                          "format=duration", "-of", "default=noprint_wrappers=1:nokey=1",
                                          "file:" + file.string()});
  c.in = process::Stdio::Null;
  c.out = c.err = process::Stdio::Pipe;
  c.own_group = true;
  auto ran = process::run(c, {}, std::chrono::seconds(10));
  if (!ran || ran->timed_out || !ran->status.success()) return std::nullopt;
  std::string_view text = strings::trim(ran->out);
  double d = 0;
  // The whole output must be one number: "12.5" is taken, "N/A" or "12.5 s" gives none. from_chars
  // expects a point as the decimal mark in any locale.
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), d);
  if (ec != std::errc() || end != text.data() + text.size() || !plausible_length(d)) return std::nullopt;
  return d;
}

When from_reference(double x) {
  // Values that are not finite or are vast fall back to the Unix epoch before the cast below,
  // which is undefined for a double that does not fit the integer.
  if (!std::isfinite(x) || std::abs(x) > 1e15) return local_of(0, 0);
  double whole = std::floor(x);
  // 978307200 is the Unix time of the 2001 reference moment. 1.25 gives 978307201 and 250,000,000
  // ns; a negative value is rounded down and loses its fraction, so -1.5 gives 978307198 and 0 ns.
  long nanos = x < 0 ? 0 : long((x - std::trunc(x)) * 1e9);
  return local_of(std::time_t(978307200 + static_cast<long long>(whole)), nanos);
}

std::optional<When> timestamp(std::string_view stem) {
  std::match_results<std::string_view::const_iterator> m;
  if (!std::regex_search(stem.begin(), stem.end(), m, stamp())) return std::nullopt;
  std::string digits = m[1].str() + m[2].str();
  // Cuts a number out of the fourteen digits, the separator already gone: from "20240105123456",
  // n(0, 4) is 2024, n(4, 2) is 1 and n(8, 2) is 12.
  auto n = [&](int at, int len) { return std::stoi(digits.substr(at, len)); };
  When w{n(0, 4), n(4, 2), n(6, 2), n(8, 2), n(10, 2), n(12, 2), 0};
  static const int days[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  bool leap = (w.year % 4 == 0 && w.year % 100 != 0) || w.year % 400 == 0;
  // The table gives February 29 days and the leap test takes one away: 29 February passes in 2024,
  // not in 2023 or 2100. Second 60 is let through, as a leap second has it.
  if (w.month < 1 || w.month > 12 || w.day < 1 || w.day > (w.month == 2 && !leap ? 28 : days[w.month - 1]) ||
      w.hour > 23 || w.minute > 59 || w.second > 60)
    return std::nullopt;
  return w;
}

bool plausible_length(double seconds) { return std::isfinite(seconds) && seconds >= 0 && seconds <= kLongest; }

namespace {

constexpr const char* kDatabase = "CloudRecordings.db";

// The file's kind, inode, size and times, the link itself when it is one.
Database::Key look(const fs::path& file) {
  Database::Key k{.file = file};
  struct stat st;
  // A failed look leaves a Key with only the path set. It compares equal from one call to the
  // next, so a missing database is a steady state and not a change.
  if (::lstat(file.c_str(), &st) != 0) return k;
  k.exists = true;
  k.device = st.st_dev;
  k.inode = st.st_ino;
  k.size = std::uint64_t(st.st_size);
  k.mode = st.st_mode;
  k.modified = std::int64_t(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec;
  k.changed = std::int64_t(st.st_ctim.tv_sec) * 1'000'000'000 + st.st_ctim.tv_nsec;
  return k;
}

}  // namespace

// Two ways out without rows: returning out is a quiet "no database", while refused gives an error
// whose text Database::take reports.
Result<Rows> database(const fs::path& f, const Bounds& bounds) {
  if (on_read) on_read();
  Rows out;
  fs::path db_path = f / kDatabase;
  auto refused = [&](std::string_view why) { return Error::msg("Left out the database {}: {}", db_path.string(), why); };
  // Only a regular file is opened, and as the file that was looked at: the
  // name's own kind first (a link, a FIFO or a device is never opened),
  // then the opened file's (what the name held by then).
  Database::Key seen = look(db_path);
  if (!seen.exists) return out;
  if (!S_ISREG(seen.mode)) return refused("it is not a regular file");
  // O_NOFOLLOW makes a link fail with ELOOP. O_NONBLOCK lets the open of a FIFO return at once
  // where it would wait for a writer, so the fstat below can turn it down.
  int fd = ::open(db_path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  // A link put in its place meanwhile; a file that does not open is no database.
  if (fd < 0) return errno == ELOOP ? Result<Rows>(refused("it is not a regular file")) : Result<Rows>(out);
  // Declared ahead of closing and so destroyed after it: the descriptor stays open until SQLite
  // has let go of the database.
  struct Closed {
    int fd;
    ~Closed() { ::close(fd); }
  } closed{fd};
  struct stat st;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return refused("it is not a regular file");
  auto loaded = sqlite::api();
  if (!loaded) return out;
  const sqlite::Api& q = **loaded;
  // SQLite opens the same file again through its descriptor, so no other
  // file can take its place; nor are journals beside the name read.
  std::string through = fmt::format("/proc/self/fd/{}", fd);
  sqlite3* db = nullptr;
  if (q.sqlite3_open_v2(through.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK) {
    // SQLite may hand back a handle even when opening fails, and that one has to be closed as
    // well; closing null does nothing.
    q.sqlite3_close(db);
    return out;
  }
  struct Closing {
    const sqlite::Api& q;
    sqlite3* db;
    sqlite3_stmt* st = nullptr;
    // The statement goes first, since sqlite3_close refuses while one is still open. Finalizing
    // null does nothing.
    ~Closing() {
      q.sqlite3_finalize(st);
      q.sqlite3_close(db);
    }
  } closing{q, db};
  // No value SQLite makes while reading grows past 1 MiB, and its work
  // stops at the deadline.
  q.sqlite3_limit(db, SQLITE_LIMIT_LENGTH, 1 << 20);
  auto deadline = std::chrono::steady_clock::now() + bounds.time;
  // SQLite calls this about every 1000 steps of its virtual machine. A result other than 0 stops
  // the running statement, which then reports SQLITE_INTERRUPT.
  q.sqlite3_progress_handler(db, 1000, [](void* at) {
    return int(std::chrono::steady_clock::now() > *static_cast<std::chrono::steady_clock::time_point*>(at));
  }, &deadline);
  auto late = [&] { return refused(fmt::format("reading it took longer than {} s", bounds.time.count() / 1000.0)); };
  // A view or a virtual table does what the file says on every read: only
  // a table's stored rows are read.
  if (q.sqlite3_prepare_v2(db, "SELECT type, sql FROM sqlite_master WHERE name = 'ZCLOUDRECORDING' COLLATE NOCASE",
                           -1, &closing.st, nullptr) != SQLITE_OK) {
    // Preparing reads the schema and can run into the deadline as well; without this check that
    // would pass as a database with no rows.
    if (std::chrono::steady_clock::now() > deadline) return late();
    return out;
  }
  int step = q.sqlite3_step(closing.st);
  if (step == SQLITE_INTERRUPT) return late();
  if (step != SQLITE_ROW) return out;
  // The view points into SQLite's own memory and holds only until the next step or finalize, so
  // whatever is kept must be copied.
  auto text = [&](int col) {
    const auto* t = reinterpret_cast<const char*>(q.sqlite3_column_text(closing.st, col));
    return t ? std::string_view(t, std::size_t(q.sqlite3_column_bytes(closing.st, col))) : std::string_view();
  };
  // sqlite_master lists a virtual table with type "table" too, so only its SQL tells them apart;
  // 14 is the length of "create virtual".
  if (text(0) != "table" || strings::ascii_lower(text(1).substr(0, 14)) == "create virtual")
    return refused(fmt::format("ZCLOUDRECORDING is a {}, not a table", text(0) == "table" ? "virtual table" : text(0)));
  // The exchange leaves null in closing, so the finished statement is not finalized a second time
  // on the way out.
  q.sqlite3_finalize(std::exchange(closing.st, nullptr));
  if (q.sqlite3_prepare_v2(db, "SELECT ZPATH, ZDATE, ZDURATION FROM ZCLOUDRECORDING WHERE ZPATH IS NOT NULL", -1,
                           &closing.st, nullptr) != SQLITE_OK)
    return out;
  std::size_t rows = 0;
  for (;;) {
    step = q.sqlite3_step(closing.st);
    if (step == SQLITE_INTERRUPT) return late();
    if (step == SQLITE_TOOBIG) return refused("a value in it is longer than 1 MiB");
    // A step that fails ends the reading with the rows read so far.
    if (step != SQLITE_ROW) break;
    // Counted before the type check, so rows that are skipped use up the bound too. Exactly
    // bounds.rows rows still pass.
    if (++rows > bounds.rows) return refused(fmt::format("it holds more than {} rows", bounds.rows));
    auto number = [&](int col) {
      int t = q.sqlite3_column_type(closing.st, col);
      return t == SQLITE_FLOAT || t == SQLITE_INTEGER;
    };
    // SQLite types each value, not the column. A row whose date or length is no number is skipped
    // whole, so a missing length costs the row its date as well.
    if (q.sqlite3_column_type(closing.st, 0) != SQLITE_TEXT || !number(1) || !number(2)) continue;
    std::string_view name = text(0);
    if (name.size() > bounds.name_bytes)
      return refused(fmt::format("a name in it is longer than {} bytes", bounds.name_bytes));
    // When two rows share a name, the one read last stays.
    out[std::string(name)] = {from_reference(q.sqlite3_column_double(closing.st, 1)),
                              q.sqlite3_column_double(closing.st, 2)};
  }
  return out;
}

// Null means "ask again later"; an empty map means there is nothing to know. The pointer leads to
// rows_, whose content a later rows, take or settle may replace.
const Rows* Database::rows(const fs::path& folder) {
  take();
  Key now = look(folder / kDatabase);
  if (key_ && *key_ == now) return &rows_;
  if (!now.exists) {
    key_ = now;
    rows_.clear();
    return &rows_;
  }
  // A read of an earlier state of the file ends first.
  if (!reader_) {
    // The key is from before the read began. If the file changes during the read, the next call
    // sees a different key and reads again.
    reading_ = now;
    reader_ = Job<Result<Rows>>::start([folder, bounds = bounds] { return database(folder, bounds); });
  }
  return nullptr;
}

bool Database::take() {
  if (!reader_ || !reader_->finished()) return false;
  auto read = reader_->take();
  reader_.reset();
  // Set for a failed read as well, so a database that was left out is not tried again until the
  // file changes.
  key_ = std::exchange(reading_, std::nullopt);
  if (read && *read) {
    rows_ = std::move(**read);
    return true;
  }
  rows_.clear();
  // Two layers can fail: read->error() is what database() refused, read.error() is the job itself.
  std::string why = read ? read->error().message() : fmt::format("{:#}", read.error());
  if (said_.insert(why).second) {
    if (say) say(why);
    else fmt::print(stderr, "{}\n", why);
  }
  return true;
}

void Database::settle() {
  while (reader_) {
    reader_->wait();
    take();
  }
}

std::expected<std::vector<VoiceMemo>, MemosProblem> list(const fs::path& f, Lengths* lengths, const Rows* rows) {
  std::error_code ec;
  if (!fs::exists(f, ec) || ec) return std::unexpected(MemosProblem::Missing);
  fs::directory_iterator it(f, ec);
  if (ec) return std::unexpected(MemosProblem::Unreadable);
  // A file that is no link is known under the real folder and its name.
  fs::path real = fs::canonical(f, ec);
  if (ec) real.clear();
  std::vector<VoiceMemo> out;
  std::vector<Lengths::Key> unread;
  for (fs::directory_iterator end; it != end; it.increment(ec)) {
    if (ec) break;
    fs::path p = it->path();
    if (!drags::is_audio_name(unicode::to_valid_utf8(p.filename().string()))) continue;
    VoiceMemo m;
    m.path = p;
    std::optional<When> born;
    struct statx sx;
    struct stat target{};
    // Stays true when statx fails: the path is then tried with stat, and no source is recorded for
    // it.
    bool link = true;
    if (::statx(AT_FDCWD, p.c_str(), AT_SYMLINK_NOFOLLOW, STATX_TYPE | STATX_SIZE | STATX_BTIME | STATX_MTIME, &sx) ==
        0) {
      m.size = sx.stx_size;
      // The birth time where the file system keeps one, else the last modification.
      const auto& t = (sx.stx_mask & STATX_BTIME) ? sx.stx_btime : sx.stx_mtime;
      born = local_of(std::time_t(t.tv_sec), long(t.tv_nsec));
      link = S_ISLNK(sx.stx_mode);
      target.st_mode = sx.stx_mode;
      target.st_size = off_t(sx.stx_size);
      target.st_mtim = {sx.stx_mtime.tv_sec, long(sx.stx_mtime.tv_nsec)};
    }
    // A link is followed for what it leads to.
    m.regular = (link ? ::stat(p.c_str(), &target) == 0 : true) && S_ISREG(target.st_mode);
    if (!link && !real.empty()) m.source = path_key::escaped((real / p.filename()).native());
    // The row of the name's own bytes, else of its text read as UTF-8.
    auto row = rows ? rows->find(p.filename().native()) : Rows::const_iterator();
    if (rows && row == rows->end()) row = rows->find(unicode::to_valid_utf8(p.filename().native()));
    bool known = rows && row != rows->end();
    // The database's date goes before a stamp in the name, and that before the file's own time.
    if (known) m.recorded = row->second.first;
    else if (auto s = timestamp(stem_of(p))) m.recorded = *s;
    else if (born) m.recorded = *born;
    // A row with an implausible length still gives its date; only the length is then sought in the
    // audio.
    if (known && plausible_length(row->second.second)) {
      m.duration = row->second.second;
    } else {
      // Only a regular file with audio in it is read: never a FIFO or a device.
      if (lengths && m.regular && target.st_size > 0) {
        // Size and time are those of the file a link leads to, so changed audio gets a new key and
        // is read afresh.
        Lengths::Key k{p, std::uint64_t(target.st_size),
                       std::int64_t(target.st_mtim.tv_sec) * 1000000000 + target.st_mtim.tv_nsec};
        if (lengths->known(k)) m.duration = lengths->find(k);
        else unread.push_back(std::move(k));
      }
    }
    m.local = m.size > 0;
    out.push_back(std::move(m));
  }
  // Asked in one go after the loop: want starts a job at once, so asking per file would send the
  // first alone and leave the others for the next job.
  if (lengths && !unread.empty()) lengths->want(unread);
  std::stable_sort(out.begin(), out.end(), [](const VoiceMemo& a, const VoiceMemo& b) { return a.recorded > b.recorded; });
  return out;
}

std::string when(const When& d, int year) {
  std::string text = fmt::format("{} {} {}", kDays[weekday(d)], d.day, kMonths[d.month - 1]);
  if (d.year != year) text = fmt::format("{} {}", text, d.year);
  return fmt::format("{} · {:02}:{:02}", text, d.hour, d.minute);
}

std::string detail(const VoiceMemo& m, std::uint64_t min_minutes) {
  // What the intake would never take is offered by no one.
  if (!m.regular) return "not a regular file";
  std::vector<std::string> parts;
  if (m.duration) parts.push_back(rounded_length(*m.duration));
  // With a minimum of 1 minute, 46 s gets the remark and 60 s does not. An unknown length gets
  // none.
  if (m.local && m.duration && double(min_minutes) * 60 > *m.duration) parts.push_back("too short to pick up on its own");
  if (!m.local) parts.push_back("the file is empty");
  return fmt::format("{}", fmt::join(parts, " · "));
}

std::string source_path(const VoiceMemo& m) { return m.source.empty() ? source_path(m.path) : m.source; }

std::string source_path(const fs::path& p) {
  std::error_code ec;
  fs::path real = fs::canonical(p, ec);
  return path_key::escaped((ec ? p : real).native());
}

// A leading stamp is the whole result, and its digits are not checked as a date here. Otherwise
// the runs of word characters are joined by single dashes: "Talk, part 2" gives "Talk-part-2", and
// a text without any gives "recording".
std::string base(std::string_view s) {
  std::match_results<std::string_view::const_iterator> m;
  if (std::regex_search(s.begin(), s.end(), m, stamp())) return m[1].str() + "-" + m[2].str();
  std::string out, piece;
  auto flush = [&] {
    if (piece.empty()) return;
    if (!out.empty()) out += '-';
    out += piece;
    piece.clear();
  };
  for (std::size_t i = 0; i < s.size();) {
    std::size_t start = i;
    char32_t c = unicode::next(s, i);
    if (c == '_' || unicode::is_word(c)) piece.append(s.substr(start, i - start));
    else flush();
  }
  flush();
  return out.empty() ? "recording" : out;
}

bool is_in_library(const VoiceMemo& m, std::span<const Recording> recordings) { return Known(recordings).holds(m); }

Known::Known(std::span<const Recording> recordings) {
  for (const Recording& r : recordings) {
    if (r.meta.source_path) sources.emplace(*r.meta.source_path);
    else bare_ids.insert(r.meta.id);
  }
}

bool Known::holds(const VoiceMemo& m) const {
  // A recording that names a source is matched by that source only: its
  // key, or the key a name that is not UTF-8 had before.
  std::string key = source_path(m);
  return sources.contains(key) || sources.contains(path_key::legacy(key)) ||
         bare_ids.contains(base(m.path.has_filename() ? stem_of(m.path) : std::string()));
}

}  // namespace voice_memos

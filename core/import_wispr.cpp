/*
 * Reads finished meetings from a temporary copy of Wispr Flow's SQLite database and puts those
 * with settled audio in line for the library. wispr copies the database files, has wispr_meetings
 * turn the rows into Meeting values, and deletes the copy before it handles any meeting. Each
 * meeting then passes checks of its row, date, id, earlier import and audio file; the audio is
 * copied to a ".part" file and enqueued with a sidecar built from the row and the transcript. A
 * faulty meeting is reported and passed over, while database, copy and enqueue errors end the run.
 */
#include "core/import_wispr.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <set>

#include "core/files.h"
#include "core/sqlite_api.h"

namespace fs = std::filesystem;

namespace importers {
namespace {

// wispr_meetings reads these columns by position, 0 to 6, so a change in their order must be made
// there too. The sort also decides which of two rows with the same id counts.
constexpr const char* QUERY =
    "select id, title, createdAt, recordedMs, summary, participantNames, speakerMap from Meetings where "
    "importSource is null and isDeleted = 0 and isTourDemo = 0 and endedAt is not null order by createdAt";

const char* type_name(int t) {
  switch (t) {
    case SQLITE_INTEGER: return "Integer";
    case SQLITE_FLOAT: return "Real";
    case SQLITE_TEXT: return "Text";
    case SQLITE_BLOB: return "Blob";
    default: return "Null";
  }
}

// A statement's row, read through the loaded library.
struct Row {
  const sqlite::Api& q;
  sqlite3_stmt* st;

  int type(int i) const { return q.sqlite3_column_type(st, i); }

  // A title stored as a number reads "Invalid column type Integer at index: 1, name: title".
  Error column_error(int i) const {
    return Error::msg("Invalid column type {} at index: {}, name: {}", type_name(type(i)), i,
                      q.sqlite3_column_name(st, i));
  }

  std::string text(int i) const {
    // The text is fetched before its byte count, since the fetch may convert the value and change
    // its length. Taking the length from SQLite keeps text with embedded zero bytes whole.
    const auto* p = reinterpret_cast<const char*>(q.sqlite3_column_text(st, i));
    return lossy(std::string_view(p ? p : "", static_cast<size_t>(q.sqlite3_column_bytes(st, i))));
  }

  Result<std::optional<std::string>> optional_text(int i) const {
    int t = type(i);
    if (t == SQLITE_NULL) return std::optional<std::string>{};
    // The type is checked before text is called, because SQLite would otherwise convert a number
    // to text silently, and the type is undefined after a conversion.
    if (t != SQLITE_TEXT) return column_error(i);
    return std::optional<std::string>(text(i));
  }

  Result<std::string> required_text(int i) const {
    if (type(i) != SQLITE_TEXT) return column_error(i);
    return text(i);
  }
};

Error fs_error(const std::error_code& ec) { return Error(ec.message()); }

// Copies the audio to a new file at part, never through a link there.
Result<> copy_new(const fs::path& from, const fs::path& part) {
  // The source is opened first, so that an unreadable one leaves no empty part file behind.
  files::Fd in(files::retry_eintr([&] { return ::open(from.c_str(), O_RDONLY | O_CLOEXEC); }));
  if (!in) return files::os_error(errno).context("reading {}", from.string());
  files::Fd out = TRY(files::create_new(part));
  char buf[1 << 16];
  for (;;) {
    ssize_t n = files::retry_eintr([&] { return ::read(in.get(), buf, sizeof buf); });
    if (n < 0) return files::os_error(errno).context("reading {}", from.string());
    if (n == 0) break;
    TRY(files::write_all(out.get(), std::string_view(buf, static_cast<size_t>(n))).context("writing {}", part.string()));
  }
  // Closed by hand because a late write error can surface here, and the destructor has no way to
  // return it.
  if (out.close() != 0) return files::os_error(errno).context("writing {}", part.string());
  return {};
}

// Removes a folder with its contents when it goes out of scope.
struct Cleanup {
  fs::path path;
  ~Cleanup() {
    std::error_code ec;
    // An empty path means there is nothing left to remove. The error_code form keeps a failed
    // removal from throwing out of the destructor.
    if (!path.empty()) fs::remove_all(path, ec);
  }
};

// read_text already refuses text that is not UTF-8.
std::optional<std::string> read_utf8(const fs::path& p) {
  auto text = files::read_text(p);
  if (!text) return std::nullopt;
  return std::move(*text);
}

}  // namespace

Result<std::vector<Meeting>> wispr_meetings(const fs::path& database) {
  const sqlite::Api& q = *TRY(sqlite::api());
  sqlite3* raw = nullptr;
  // Opened for writing although only a select runs: SQLite may have to recover a write-ahead log
  // that was copied along with the database.
  int rc = q.sqlite3_open_v2(database.c_str(), &raw,
                             SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX,
                             nullptr);
  // Takes the handle before rc is tested, since SQLite usually gives one even for a failed open
  // and it must be closed. It is declared ahead of the statement so that the statement is
  // finalized first.
  std::unique_ptr<sqlite3, decltype(q.sqlite3_close)> db(raw, q.sqlite3_close);
  if (rc != SQLITE_OK) return Error(raw ? q.sqlite3_errmsg(raw) : q.sqlite3_errstr(rc));
  sqlite3_stmt* st_raw = nullptr;
  if (q.sqlite3_prepare_v2(db.get(), QUERY, -1, &st_raw, nullptr) != SQLITE_OK)
    return Error(q.sqlite3_errmsg(db.get()));
  std::unique_ptr<sqlite3_stmt, decltype(q.sqlite3_finalize)> st(st_raw, q.sqlite3_finalize);
  std::vector<Meeting> rows;
  const Row s{q, st.get()};
  for (;;) {
    rc = q.sqlite3_step(st.get());
    if (rc == SQLITE_DONE) break;
    if (rc != SQLITE_ROW) return Error(q.sqlite3_errmsg(db.get()));
    // Added before its columns are read, so a row with a bad column still reaches the caller. The
    // reference holds until the next row is added.
    Meeting& m = rows.emplace_back();
    // Each column that reads is kept, so that a bad row can still be named.
    auto take = [&](auto read, auto& into) {
      if (auto value = read) into = std::move(*value);
      else if (m.unreadable.empty()) m.unreadable = read.error().full();
    };
    take(s.required_text(0), m.id);
    std::optional<std::string> title;
    take(s.optional_text(1), title);
    m.title = title.value_or("");
    take(s.required_text(2), m.created_at);
    // Both numeric types are accepted, and a null leaves the length unset; text or a blob marks
    // the row unreadable.
    switch (s.type(3)) {
      case SQLITE_NULL: break;
      case SQLITE_INTEGER: m.recorded_ms = static_cast<double>(q.sqlite3_column_int64(st.get(), 3)); break;
      case SQLITE_FLOAT: m.recorded_ms = q.sqlite3_column_double(st.get(), 3); break;
      default: take(Result<std::optional<double>>(s.column_error(3)), m.recorded_ms);
    }
    take(s.optional_text(4), m.summary);
    take(s.optional_text(5), m.participant_names);
    take(s.optional_text(6), m.speaker_map);
  }
  return rows;
}

Json wispr_transcript(const fs::path& meeting_folder) {
  auto text = read_utf8(meeting_folder / "refined.ndjson");
  // The fallback applies when refined.ndjson cannot be read, not when it is empty. With neither
  // file the transcript is an empty array.
  if (!text) text = read_utf8(meeting_folder / "live.ndjson");
  Json out = Json::array();
  if (!text) return out;
  std::string_view rest(*text);
  while (!rest.empty()) {
    auto nl = rest.find('\n');
    std::string_view line = rest.substr(0, nl);
    // A last line without a line break is still taken, and then rest becomes empty and ends the
    // loop.
    rest = nl == std::string_view::npos ? std::string_view() : rest.substr(nl + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    auto value = json::parse(line);
    // Blank, cut-off or non-object lines are dropped one by one, so a damaged line does not cost
    // the rest of the transcript.
    if (value && value->is_object() && value->contains("text")) out.push_back(std::move(*value));
  }
  return out;
}

// "[1, 2]" becomes an array, while "A, B" does not parse and stays a string, so nothing the column
// held is lost.
Json parse_json(const std::optional<std::string>& text) {
  if (!text || text->empty()) return nullptr;
  auto value = json::parse(*text);
  if (value) return std::move(*value);
  return *text;
}

Result<Imported> wispr(const fs::path& library, const fs::path& wispr_folder, bool dry_run, Moment reference) {
  fs::path imports = library / "imports" / "wispr";
  Imported result;
  int without_audio = 0;

  // Wispr Flow may be writing its database: read a private copy of it.
  Cleanup temp{TRY(private_temp_folder("kavro-wispr-"))};
  DIR* dir = ::opendir(wispr_folder.c_str());
  if (!dir) return files::os_error(errno).context("Wispr is not on this computer ({})", wispr_folder.string());
  // The prefix also takes in companions such as flow.sqlite-wal. They keep their names in the
  // copy, because SQLite looks for them beside the database under those names.
  std::vector<std::string> names;
  while (dirent* e = ::readdir(dir))
    if (lossy(e->d_name).starts_with("flow.sqlite")) names.emplace_back(e->d_name);
  ::closedir(dir);
  for (const auto& name : names) {
    std::error_code ec;
    fs::copy_file(wispr_folder / name, temp.path / name, fs::copy_options::overwrite_existing, ec);
    if (ec) return fs_error(ec);
  }
  // The result is kept unopened until the copy is gone, so the folder is removed at once whether
  // or not the read succeeded. Clearing the path then leaves Cleanup nothing to do.
  auto rows = wispr_meetings(temp.path / "flow.sqlite");
  {
    std::error_code ec;
    fs::remove_all(temp.path, ec);
    temp.path.clear();
  }
  std::vector<Meeting> meetings = TRY(std::move(rows));

  // Wispr may list one meeting under two dates: the earlier row counts.
  std::set<std::string> seen;
  // Counts from 1 in query order and names a row that has neither title nor id, as in "row 3".
  std::size_t row = 0;
  for (const Meeting& m : meetings) {
    ++row;
    auto leave_out = [&](std::string cause) {
      LeftOut left;
      if (m.unreadable.empty() || !m.id.empty()) left.id = m.id;
      left.name = !m.title.empty() ? m.title : !m.id.empty() ? m.id : fmt::format("row {}", row);
      left.cause = std::move(cause);
      result.report.push_back(fmt::format("{}: not imported ({})", left.name, left.cause));
      result.left_out.push_back(std::move(left));
    };
    // Comes first because the checks below rely on fields that an unreadable row may lack.
    if (!m.unreadable.empty()) {
      leave_out(m.unreadable);
      continue;
    }
    auto start = read_spaced_date(m.created_at);
    if (!start) {
      leave_out(fmt::format("{:#}", std::move(start.error()).context("Wispr's date {}", m.created_at)));
      continue;
    }
    // Must come before stem and the meeting folder path, which both use the id.
    if (auto why = unsafe_id(m.id)) {
      leave_out(*why);
      continue;
    }
    std::string s = stem(*start, m.id);
    // The insert runs first, so each id that gets this far is remembered. A row left out above
    // does not claim its id, and a later row with the same id can still be imported.
    if (!seen.insert(m.id).second || imported(imports, s, m.id)) continue;

    fs::path meeting_folder = wispr_folder / "meetings" / m.id;
    fs::path audio = meeting_folder / "upload.ogg";
    struct stat st;
    // Meetings without audio are only counted here and share one summary line at the end.
    if (::stat(audio.c_str(), &st) != 0) {
      ++without_audio;
      continue;
    }
    // A pipe or a device would block the copy or never end it.
    if (!S_ISREG(st.st_mode)) {
      leave_out(fmt::format("{:#}", files::read_error(audio, {files::ReadStatus::NotRegular}, 0)));
      continue;
    }
    auto mtime = Moment(std::chrono::duration_cast<Moment::duration>(
        std::chrono::seconds(st.st_mtim.tv_sec) + std::chrono::nanoseconds(st.st_mtim.tv_nsec)));
    // The age is rounded down to whole seconds: 59.9 counts as 59 and waits, 60.0 goes on. A time
    // later than the reference also waits.
    if (mtime > reference || std::chrono::floor<std::chrono::seconds>(reference - mtime).count() < 60) {
      result.report.push_back(fmt::format("{}: still being written, next time", m.title));
      continue;
    }
    // Placed after the checks and before the first write to the library, so a dry run names only
    // meetings that passed them.
    if (dry_run) {
      result.report.push_back(fmt::format("would import {} ({})", m.title, local(*start)));
      continue;
    }

    std::error_code ec;
    fs::create_directories(imports, ec);
    if (ec) return fs_error(ec);
    fs::path dest = imports / (s + ".ogg");
    // The bytes go to the ".part" name, while enqueue is given the name without it.
    fs::path part = imports / (s + ".ogg.part");
    TRY(copy_new(audio, part));

    Json sidecar = Json::object();
    sidecar["service"] = "wispr";
    sidecar["id"] = m.id;
    sidecar["title"] = m.title;
    sidecar["summary"] = m.summary ? Json(*m.summary) : Json(nullptr);
    sidecar["participants"] = parse_json(m.participant_names);
    sidecar["speakers"] = parse_json(m.speaker_map);
    sidecar["transcript"] = wispr_transcript(meeting_folder);
    // Milliseconds become seconds, 90500 giving 90.5; an unset length is passed as 0.
    double length = m.recorded_ms ? *m.recorded_ms / 1000.0 : 0.0;
    std::string id = TRY(enqueue(library, "wispr", dest, *start, length, m.title, sidecar));
    result.report.push_back(fmt::format("imported {} as {}", m.title, id));
    result.imported.push_back(std::move(id));
  }
  if (without_audio > 0)
    result.report.push_back(fmt::format("{} older meeting{} without audio left in Wispr: not imported", without_audio,
                                        without_audio == 1 ? "" : "s"));
  return result;
}

}  // namespace importers

// The Wispr Flow importer's row mapping: one Meetings row of any column
// types and values, with its meeting folder's transcript lines, imported
// into a library; whatever it puts in line reads back as a recording.
#include <fcntl.h>
#include <sys/stat.h>

#include "core/files.h"
#include "core/import_wispr.h"
#include "core/meta.h"
#include "fuzz/fuzz.h"
#include "fuzz/sqlite.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider in(data, size);
  auto root = fuzz::scratch();
  auto library = root / "library", wispr = root / "wispr";
  std::filesystem::remove_all(library);
  std::filesystem::remove_all(wispr);
  std::filesystem::create_directories(library);
  std::filesystem::create_directories(wispr);

  sqlite3* db = nullptr;
  if (sqlite3_open((wispr / "flow.sqlite").c_str(), &db) != SQLITE_OK) fuzz::broken("sqlite open");
  sqlite3_exec(db,
               "pragma journal_mode = off; pragma synchronous = off; create table Meetings (id, title, createdAt, recordedMs, summary, participantNames, speakerMap, "
               "importSource, isDeleted, isTourDemo, endedAt)",
               nullptr, nullptr, nullptr);
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v2(db, "insert into Meetings values (?, ?, ?, ?, ?, ?, ?, null, 0, 0, 1)", -1, &st, nullptr);
  // The id and the date are texts most of the time, so that rows get far.
  auto text_mostly = [&](int at) {
    if (in.ConsumeIntegralInRange(0, 7) != 0) {
      std::string s = in.ConsumeRandomLengthString(40);
      sqlite3_bind_text(st, at, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
    } else {
      fuzz::bind_any(st, at, in);
    }
  };
  text_mostly(1);
  fuzz::bind_any(st, 2, in);
  text_mostly(3);
  for (int at = 4; at <= 7; ++at) fuzz::bind_any(st, at, in);
  sqlite3_step(st);
  sqlite3_finalize(st);
  std::string id;
  {
    sqlite3_stmt* q = nullptr;
    sqlite3_prepare_v2(db, "select id from Meetings", -1, &q, nullptr);
    if (sqlite3_step(q) == SQLITE_ROW && sqlite3_column_type(q, 0) == SQLITE_TEXT)
      id.assign(reinterpret_cast<const char*>(sqlite3_column_text(q, 0)), sqlite3_column_bytes(q, 0));
    sqlite3_finalize(q);
  }
  sqlite3_close(db);

  // The meeting's folder, when its id can name one: an old audio file and
  // the transcript lines.
  if (!importers::unsafe_id(id) && id.find('\0') == std::string::npos) {
    auto meeting = wispr / "meetings" / id;
    std::error_code ec;
    std::filesystem::create_directories(meeting, ec);
    if (!ec) {
      fuzz::put(meeting / "upload.ogg", "OggS");
      struct timespec old[2] = {{1000000000, 0}, {1000000000, 0}};
      utimensat(AT_FDCWD, (meeting / "upload.ogg").c_str(), old, 0);
      fuzz::put(meeting / (in.ConsumeBool() ? "refined.ndjson" : "live.ndjson"), in.ConsumeRemainingBytesAsString());
    }
  }

  Result<Imported> done = importers::wispr(library, wispr, false, std::chrono::system_clock::now());
  if (done) {
    for (const auto& recording : done->imported) {
      auto folder = library / recording;
      Result<Meta> m = files::read<Meta>(folder / "meta.json");
      FUZZ_CHECK(m, m ? "" : m.error().full());
      Result<Json> sidecar = files::read<Json>(library / "imports" / "wispr" / (recording + ".json"));
      (void)sidecar;
    }
  }
  return 0;
}

// The Voice Memos folder: CloudRecordings.db's rows of any types and values
// and audio files of any names, listed with the texts shown for each.
#include "app/model/voice_memos.h"
#include "core/unicode.h"
#include "fuzz/fuzz.h"
#include "fuzz/sqlite.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider in(data, size);
  auto folder = fuzz::scratch() / "Recordings";
  // Inputs share the scratch folder: a database left by the last one would make create table fail
  // and keep its old rows.
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);

  sqlite3* db = nullptr;
  if (sqlite3_open((folder / "CloudRecordings.db").c_str(), &db) != SQLITE_OK) fuzz::broken("sqlite open");
  // The columns declare no type, so SQLite stores each value in the type it was bound with instead
  // of converting it.
  sqlite3_exec(db, "pragma journal_mode = off; pragma synchronous = off; create table ZCLOUDRECORDING (ZPATH, ZDATE, ZDURATION)",
               nullptr, nullptr, nullptr);
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v2(db, "insert into ZCLOUDRECORDING values (?, ?, ?)", -1, &st, nullptr);
  // Rows and files: the row's path is mostly the file's name, so that rows match.
  for (int n = 0; n < 8 && in.remaining_bytes() > 0; ++n) {
    std::string name = in.ConsumeRandomLengthString(40) + (in.ConsumeBool() ? ".m4a" : "");
    // Three rows in four name the file itself; the fourth kind may hold any type, null included.
    if (in.ConsumeIntegralInRange(0, 3) != 0) sqlite3_bind_text(st, 1, name.data(), static_cast<int>(name.size()), SQLITE_TRANSIENT);
    else fuzz::bind_any(st, 1, in, 60, 30);
    fuzz::bind_any(st, 2, in, 60, 30);
    fuzz::bind_any(st, 3, in, 60, 30);
    sqlite3_step(st);
    // A statement must be reset before it is bound again; the old bindings survive that, but all
    // three are replaced on the next pass.
    sqlite3_reset(st);
    // A row may stay without a file, and a file may be empty.
    if (fuzz::nameable(name) && in.ConsumeBool()) fuzz::put(folder / name, in.ConsumeBool() ? "audio" : "");
  }
  // Finalized first, because sqlite3_close refuses a connection that still has a statement.
  sqlite3_finalize(st);
  sqlite3_close(db);

  auto rows = voice_memos::database(folder);
  FUZZ_CHECK(rows, "a table of rows was left out");
  auto memos = voice_memos::list(folder, nullptr, &*rows);
  FUZZ_CHECK(memos, "the folder did not list");
  // Built from no recordings, so no memo may count as held below.
  const voice_memos::Known known{std::span<const Recording>()};
  for (size_t i = 0; i < memos->size(); ++i) {
    const VoiceMemo& m = (*memos)[i];
    // Only a strictly later successor fails; memos with equal times may come in either order.
    if (i > 0) FUZZ_CHECK(!((*memos)[i - 1].recorded < m.recorded), "not newest first");
    FUZZ_CHECK(m.recorded.month >= 1 && m.recorded.month <= 12 && m.recorded.day >= 1 && m.recorded.day <= 31);
    FUZZ_CHECK(unicode::valid_utf8(voice_memos::when(m.recorded, 2027)));
    (void)voice_memos::detail(m, 5);
    std::string base = voice_memos::base(m.path.stem().string());
    FUZZ_CHECK(!base.empty());
    FUZZ_CHECK(!known.holds(m));
  }
  return 0;
}

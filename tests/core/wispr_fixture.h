// A Wispr Flow folder for tests: flow.sqlite with a Meetings table, and
// meeting audio with a chosen modification time.
#pragma once

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/temp_dir.h"

namespace wispr_fixture {

struct Row {
  std::string id;  // a text, or SQL when it starts with "sql:"
  std::string values;  // SQL for title, createdAt, recordedMs, summary, participantNames, speakerMap
  std::string flags = "null, 0, 0, '2025-03-12 10:00:00'";  // importSource, isDeleted, isTourDemo, endedAt
};

inline void database(const std::filesystem::path& folder, const std::vector<Row>& rows) {
  std::filesystem::create_directories(folder);
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open((folder / "flow.sqlite").c_str(), &db), SQLITE_OK);
  std::string sql =
      "create table Meetings (id, title, createdAt, recordedMs, summary, participantNames, speakerMap, "
      "importSource, isDeleted, isTourDemo, endedAt);";
  for (const auto& r : rows)
    sql += "insert into Meetings values (" + (r.id.starts_with("sql:") ? r.id.substr(4) : "'" + r.id + "'") + ", " +
           r.values + ", " + r.flags + ");";
  char* err = nullptr;
  EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &err), SQLITE_OK) << (err ? err : "");
  sqlite3_close(db);
}

// meetings/<id>/upload.ogg, last changed at `when`.
inline void audio(const std::filesystem::path& folder, const std::string& id,
                  std::chrono::system_clock::time_point when, const std::string& bytes = "ogg") {
  auto p = folder / "meetings" / id / "upload.ogg";
  spit(p, bytes);
  auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(when.time_since_epoch()).count();
  timespec times[2] = {{ns / 1000000000, ns % 1000000000}, {ns / 1000000000, ns % 1000000000}};
  ASSERT_EQ(::utimensat(AT_FDCWD, p.c_str(), times, 0), 0);
}

}  // namespace wispr_fixture

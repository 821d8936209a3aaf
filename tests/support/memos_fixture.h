// Memos for tests: silence made with ffmpeg, file names stamped a while
// ago, and SQL run on a CloudRecordings.db.
#pragma once

#include <sqlite3.h>

#include <ctime>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "core/process.h"

namespace memos_fixture {

// Seconds of silence in the extension's format (ogg: Vorbis, opus, flac, wav).
inline void silence(const std::filesystem::path& file, double seconds) {
  std::filesystem::create_directories(file.parent_path());
  process::Command c("/usr/bin/ffmpeg", {"-v", "error", "-y", "-f", "lavfi", "-i", "anullsrc=r=8000:cl=mono", "-t",
                                         std::to_string(seconds), file.string()});
  c.in = process::Stdio::Null;
  auto ran = process::run(c);
  ASSERT_TRUE(ran && ran->status.success()) << file;
}

// "YYYYMMDD-HHMMSS" of the local moment `ago` seconds back.
inline std::string stamp_ago(std::time_t ago) {
  std::time_t t = std::time(nullptr) - ago;
  std::tm tm{};
  localtime_r(&t, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &tm);
  return buf;
}

// A ZCLOUDRECORDING that is a view of rows without end.
inline constexpr const char* kEndlessView =
    "create view ZCLOUDRECORDING as with recursive r(n) as (select 1 union select n + 1 from r)"
    " select 'x.ogg' as ZPATH, n as ZDATE, n as ZDURATION from r;";

inline void sql(const std::filesystem::path& db, const std::string& text) {
  sqlite3* h = nullptr;
  ASSERT_EQ(sqlite3_open(db.c_str(), &h), SQLITE_OK);
  char* err = nullptr;
  EXPECT_EQ(sqlite3_exec(h, text.c_str(), nullptr, nullptr, &err), SQLITE_OK) << (err ? err : "");
  sqlite3_close(h);
}

}  // namespace memos_fixture

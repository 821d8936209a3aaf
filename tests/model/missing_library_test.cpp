// The libraries opened on first use, built here with file names that do not
// exist: the first use is an error that names the library, and so is the
// next one (nothing is half loaded).
#include <filesystem>
#include <fstream>
#include <functional>

#include <gtest/gtest.h>

#include "app/model/update_download.h"
#include "app/model/update_install.h"
#include "app/model/voice_memos.h"
#include "core/import_wispr.h"
#include "tests/support/temp_dir.h"

namespace fs = std::filesystem;

TEST(MissingLibrary, TheFirstUseSaysWhichLibraryFailedToLoad) {
  TempDir dir;
  auto update = [&]() -> Result<> {
    fs::create_directories(dir.path() / "kavro" / "bin");
    fs::path archive = dir.path() / "kavro.tar.xz";
    std::ofstream(archive) << "an archive";
    // The digest holds: the archive's library is what it needs next.
    return updates::install({archive, updates::sha256("an archive").value(), dir.path() / "kavro", 1});
  };
  auto wispr = [&]() -> Result<> {
    fs::path folder = dir.path() / "Wispr Flow";
    fs::create_directories(folder);
    std::ofstream(folder / "flow.sqlite") << "a database";
    TRY(importers::wispr(dir.path() / "library", folder, false, *importers::read_rfc3339("2025-03-13T12:00:00Z")));
    return {};
  };
  struct Case {
    const char* what;
    std::function<Result<>()> use;
    std::string said;
  } cases[] = {
      {"update archive", update, "loading the archive library libkavro-none-archive.so.13: "},
      {"update signature", [] { return updates::verify("an archive", "c2lnbmF0dXJl", "a2V5"); },
       "loading the signature library libkavro-none-sodium.so.23: "},
      {"Wispr import", wispr, "loading the database library libkavro-none-sqlite3.so.0: "},
  };
  for (const Case& c : cases) {
    for (int attempt = 0; attempt < 2; ++attempt) {
      Result<> used = c.use();
      ASSERT_FALSE(used) << c.what;
      EXPECT_NE(used.error().full().find(c.said), std::string::npos) << c.what << ": " << used.error().full();
    }
  }
  EXPECT_TRUE(fs::is_directory(dir.path() / "kavro" / "bin"));  // the installed tree stays
  EXPECT_FALSE(fs::exists(dir.path() / "library" / "imports"));  // nothing half imported
}

// Without the database library the Voice Memos are still listed, dated as
// when their database does not read.
TEST(MissingLibrary, VoiceMemosAreListedFromTheirFilesAlone) {
  TempDir dir;
  dir.write("CloudRecordings.db", "a database");
  dir.write("20240105 093000.m4a", "audio");
  for (int attempt = 0; attempt < 2; ++attempt) {
    auto rows = voice_memos::database(dir.path());
    ASSERT_TRUE(rows);
    EXPECT_TRUE(rows->empty());
    auto memos = voice_memos::list(dir.path(), nullptr, &*rows);
    ASSERT_TRUE(memos.has_value());
    ASSERT_EQ(memos->size(), 1u);
    EXPECT_EQ((*memos)[0].recorded, (voice_memos::When{2024, 1, 5, 9, 30, 0, 0}));
    EXPECT_FALSE((*memos)[0].duration);
  }
}

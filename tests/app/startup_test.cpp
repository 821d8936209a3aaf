#include <sys/wait.h>

#include <cstdio>
#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "app/startup.h"
#include "tests/app/support/run_app.h"

namespace {

Prefs prefs_with(const char* json) { return Prefs::from_values(Json::parse(json)); }

}  // namespace

TEST(Startup, LibraryFolderFromArgumentsEnvironmentAndPreferences) {
  Prefs none = prefs_with("{}");
  Prefs saved = prefs_with(R"({"libraryPath": "/saved"})");
  Prefs empty = prefs_with(R"({"libraryPath": ""})");
  EXPECT_EQ(*startup::library_folder({"--library", "/a"}, nullptr, none), "/a");
  EXPECT_EQ(*startup::library_folder({"--library", "/a", "--library", "/b"}, nullptr, none), "/b");
  EXPECT_EQ(*startup::library_folder({"--library", "/a"}, "/env", saved), "/a");
  EXPECT_EQ(*startup::library_folder({}, "/env", saved), "/env");
  EXPECT_EQ(*startup::library_folder({}, "", saved), "/saved");
  EXPECT_EQ(*startup::library_folder({"--library", ""}, nullptr, saved), "");
  setenv("KAVRO_HOME", "/khome", 1);
  EXPECT_EQ(*startup::library_folder({}, "", empty), "/khome/data");
  unsetenv("KAVRO_HOME");

  auto only = startup::library_folder({"--library"}, nullptr, none);
  ASSERT_FALSE(only);
  EXPECT_EQ(only.error().full(), "--library takes the library's folder");
  auto extra = startup::library_folder({"--library", "/a", "more"}, nullptr, none);
  ASSERT_FALSE(extra);
  EXPECT_EQ(extra.error().full(), "Unknown argument \"more\". Usage: kavro-app [--library <dir>]");
}

TEST(Startup, QuotedAndSnapshotMode) {
  EXPECT_EQ(startup::quoted("a\"b\\c\n\t"), R"("a\"b\\c\n\t")");
  EXPECT_EQ(startup::quoted("é\x01"), "\"é\\u{1}\"");
  EXPECT_TRUE(startup::snapshot_mode("/tmp/x"));
  EXPECT_FALSE(startup::snapshot_mode(""));
  EXPECT_FALSE(startup::snapshot_mode(nullptr));
  EXPECT_FALSE(startup::snapshot_mode("\xff\xfe"));
}

TEST(Startup, WrongArgumentsEndWithTheFatalReport) {
  TempDir dir;
  AppRun bad = run_app(dir, {"--library", "/x", "extra"});
  EXPECT_EQ(bad.code, 1);
  EXPECT_EQ(bad.err, "Error: Unknown argument \"extra\". Usage: kavro-app [--library <dir>]\n");
  AppRun lone = run_app(dir, {"--library"});
  EXPECT_EQ(lone.code, 1);
  EXPECT_EQ(lone.err, "Error: --library takes the library's folder\n");
}

TEST(Startup, AWindowSystemThatDoesNotStartIsReportedNotAborted) {
  TempDir dir;
  dir.write("data/.keep", "");
  AppRun r = run_app(dir, {"--library", (dir / "data").string()}, {{"QT_QPA_PLATFORM", "no-such-platform"}});
  EXPECT_EQ(r.code, 1);  // an abort would give no exit code
  EXPECT_NE(r.err.find("Error: starting the window system\n\nCaused by:\n"), std::string::npos) << r.err;
  EXPECT_FALSE(std::filesystem::exists(dir / "data" / ".queue.lock"));
}

/*
 * Checks where the home, the library folder and the dictionary lie, and how a dictionary found in
 * the home is moved into the library. Paths are computed first, from KAVRO_HOME or a given folder,
 * and settle_dictionary then works on the disk with them. The moving tests use temporary folders
 * of their own; the first test changes process-wide state, the environment and the current folder.
 */
#include "core/companion_home.h"

#include <cstdlib>
#include <filesystem>

#include <gtest/gtest.h>

#include "tests/support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

TEST(CompanionHome, HomeFromEnvironment) {
  TempDir tmp;
  // The current folder belongs to the whole process, so it is put back further down. Only EXPECT
  // is used before that, which lets a failed check still reach the restoring line.
  fs::path old_cwd = fs::current_path();
  fs::current_path(tmp.path());

  setenv("KAVRO_HOME", "", 1);
  Paths p = Paths::from_environment();
  // An empty KAVRO_HOME counts as unset and means the current folder. Both sides go through
  // canonical() since the temporary folder's path may itself contain links.
  EXPECT_EQ(fs::canonical(p.home), fs::canonical(tmp.path()));
  EXPECT_EQ(p.data, p.home / "data");

  setenv("KAVRO_HOME", "/srv/x", 1);
  p = Paths::from_environment();
  EXPECT_EQ(p.home, fs::path("/srv/x"));
  EXPECT_EQ(p.data, fs::path("/srv/x/data"));
  EXPECT_EQ(p.dictionary, fs::path("/srv/x/data/dictionary.yml"));

  unsetenv("KAVRO_HOME");
  EXPECT_EQ(fs::canonical(Paths::from_environment().home), fs::canonical(tmp.path()));
  fs::current_path(old_cwd);

  Paths empty = Paths::in_home("");
  EXPECT_EQ(empty.data, fs::path("data"));
  EXPECT_EQ(empty.dictionary, fs::path("data/dictionary.yml"));
}

TEST(CompanionHome, SettleMovesBothFiles) {
  TempDir tmp;
  tmp.write("dictionary.yml", "people: []\n");
  tmp.write("dictionary.yml.bak", "old\n");
  Paths p = Paths::in_home(tmp.path());
  ASSERT_TRUE(Paths::settle_dictionary(p).has_value());
  EXPECT_EQ(slurp(p.dictionary), "people: []\n");
  EXPECT_EQ(slurp(p.data / "dictionary.yml.bak"), "old\n");
  EXPECT_FALSE(fs::exists(tmp.path() / "dictionary.yml"));
  EXPECT_FALSE(fs::exists(tmp.path() / "dictionary.yml.bak"));
  // A second call finds nothing to move.
  EXPECT_TRUE(Paths::settle_dictionary(p).has_value());
  EXPECT_EQ(slurp(p.dictionary), "people: []\n");
}

TEST(CompanionHome, SettleLeavesFilesWhenNothingToDo) {
  TempDir tmp;
  Paths p = Paths::in_home(tmp.path());
  // The library already has a dictionary: the home's stays.
  tmp.write("dictionary.yml", "home\n");
  tmp.write("data/dictionary.yml", "library\n");
  EXPECT_TRUE(Paths::settle_dictionary(p).has_value());
  EXPECT_EQ(slurp(tmp.path() / "dictionary.yml"), "home\n");
  EXPECT_EQ(slurp(p.dictionary), "library\n");

  // Only a .bak in the home: nothing moves, no library folder is made.
  TempDir other;
  other.write("dictionary.yml.bak", "bak\n");
  Paths q = Paths::in_home(other.path());
  EXPECT_TRUE(Paths::settle_dictionary(q).has_value());
  EXPECT_TRUE(fs::exists(other.path() / "dictionary.yml.bak"));
  EXPECT_FALSE(fs::exists(q.data));

  // A dangling link counts as absent.
  TempDir third;
  fs::create_symlink(third.path() / "nowhere", third.path() / "dictionary.yml");
  EXPECT_TRUE(Paths::settle_dictionary(Paths::in_home(third.path())).has_value());
  EXPECT_FALSE(fs::exists(third.path() / "data"));
}

TEST(CompanionHome, SettleReplacesLibraryBackup) {
  TempDir tmp;
  tmp.write("dictionary.yml", "new\n");
  tmp.write("dictionary.yml.bak", "home bak\n");
  tmp.write("data/dictionary.yml.bak", "library bak\n");
  Paths p = Paths::in_home(tmp.path());
  // The backup moves along with its dictionary and overwrites the library's backup, unlike a
  // library dictionary, which stays as it is in the test above.
  EXPECT_TRUE(Paths::settle_dictionary(p).has_value());
  EXPECT_EQ(slurp(p.data / "dictionary.yml.bak"), "home bak\n");
}

TEST(CompanionHome, SettleReportsFailure) {
  TempDir tmp;
  tmp.write("dictionary.yml", "x\n");
  // A plain file named data makes it impossible to create the library folder. The home's
  // dictionary must survive that failure, as it is the sole copy.
  tmp.write("data", "a file where the library folder should be\n");
  auto r = Paths::settle_dictionary(Paths::in_home(tmp.path()));
  ASSERT_FALSE(r.has_value());
  EXPECT_FALSE(r.error().message().empty());
  EXPECT_TRUE(fs::exists(tmp.path() / "dictionary.yml"));
}

}  // namespace

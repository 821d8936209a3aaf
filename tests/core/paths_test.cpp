/*
 * Checks how the program finds its folders from environment variables, the saved settings and
 * defaults below the home folder. The environment belongs to the whole process, so a test that
 * sets variables first makes an EnvGuard naming them, and its destructor puts them back even when
 * an ASSERT ends the test early. A variable left out of that list would keep its test value for
 * the tests that follow.
 */
#include "core/paths.h"

#include <gtest/gtest.h>

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

// Sets environment variables for one test and puts them back after.
class EnvGuard {
 public:
  explicit EnvGuard(std::initializer_list<const char*> names) {
    for (const char* n : names) {
      const char* v = std::getenv(n);
      // The value is copied because a later setenv may invalidate the pointer that getenv
      // returned. nullopt records that the variable was not set.
      saved_.emplace_back(n, v ? std::optional<std::string>(v) : std::nullopt);
    }
  }
  ~EnvGuard() {
    // A variable that was unset before is removed again and not set to "", since getenv tells the
    // two apart.
    for (auto& [n, v] : saved_) v ? ::setenv(n.c_str(), v->c_str(), 1) : ::unsetenv(n.c_str());
  }

 private:
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

}  // namespace

TEST(DataFolder, Rules) {
  EnvGuard guard({"KAVRO_HOME", "XDG_DATA_HOME", "HOME"});
  ::setenv("HOME", "/home/u", 1);
  ::unsetenv("XDG_DATA_HOME");
  ::setenv("KAVRO_HOME", "/k", 1);
  EXPECT_EQ(library::data_folder(), "/k/data");
  EXPECT_EQ(library::home_folder(), "/k");
  // KAVRO_HOME moves the home and data folders, but the support folder stays below HOME.
  EXPECT_EQ(library::support_folder(), "/home/u/.local/share/kavro");

  ::setenv("KAVRO_HOME", "", 1);
  EXPECT_EQ(library::data_folder(), "/home/u/.local/share/kavro/data");
  ::unsetenv("KAVRO_HOME");
  EXPECT_EQ(library::data_folder(), "/home/u/.local/share/kavro/data");

  ::setenv("XDG_DATA_HOME", "/xdg", 1);
  EXPECT_EQ(library::data_folder(), "/xdg/kavro/data");
  ::setenv("XDG_DATA_HOME", "relative", 1);
  // A relative XDG value is ignored, as if the variable were not set.
  EXPECT_EQ(library::data_folder(), "/home/u/.local/share/kavro/data");
}

TEST(DataFolder, TheChosenLibraryComesFirstThenTheSavedOne) {
  EnvGuard guard({"KAVRO_HOME", "KAVRO_LIBRARY", "KAVRO_PREFS", "XDG_DATA_HOME", "HOME"});
  char tmpl[] = "/tmp/kavro-paths-XXXXXX";
  ASSERT_TRUE(::mkdtemp(tmpl));
  // HOME points at the temporary folder, so the settings.json found there is the one this test
  // writes and not the user's own.
  std::string home = tmpl;
  ::setenv("HOME", home.c_str(), 1);
  ::unsetenv("XDG_DATA_HOME");
  ::unsetenv("KAVRO_HOME");
  ::unsetenv("KAVRO_PREFS");
  std::string settings = home + "/.local/share/kavro/settings.json";
  std::filesystem::create_directories(home + "/.local/share/kavro");
  // The stream is a temporary and closes at the end of the statement, so the text is in the file
  // before data_folder reads it.
  auto save = [&](const char* text) { std::ofstream(settings) << text; };
  struct Case {
    const char* library;  // KAVRO_LIBRARY
    const char* kavro_home;
    const char* file;     // settings.json
    std::string folder;
  };
  // The order is KAVRO_LIBRARY, then KAVRO_HOME, then the saved path. The first three rows empty
  // one source after another, and an empty variable counts as unset. In the last three the saved
  // path is empty, a number or cut-off JSON, and each falls back to the default.
  const Case cases[] = {
      {"/chosen", "/k", R"({"libraryPath":"/saved"})", "/chosen"},
      {"", "/k", R"({"libraryPath":"/saved"})", "/k/data"},
      {"", "", R"({"libraryPath":"/saved"})", "/saved"},
      {"", "", R"({"libraryPath":""})", home + "/.local/share/kavro/data"},
      {"", "", R"({"libraryPath":3})", home + "/.local/share/kavro/data"},
      {"", "", R"({"libraryPath":)", home + "/.local/share/kavro/data"},
  };
  for (const Case& c : cases) {
    ::setenv("KAVRO_LIBRARY", c.library, 1);
    ::setenv("KAVRO_HOME", c.kavro_home, 1);
    save(c.file);
    EXPECT_EQ(library::data_folder(), c.folder) << c.library << " " << c.kavro_home << " " << c.file;
  }
  // The windowed program asks the settings itself.
  ::setenv("KAVRO_LIBRARY", "", 1);
  ::setenv("KAVRO_HOME", "", 1);
  save(R"({"libraryPath":"/saved"})");
  // With false the saved path is left out, so "/saved" is not used although the file holds it.
  EXPECT_EQ(library::data_folder(false), home + "/.local/share/kavro/data");
  ::setenv("KAVRO_PREFS", (home + "/other.json").c_str(), 1);
  // KAVRO_PREFS names a settings file that does not exist here. The usual settings.json must not
  // step in for it, so the default folder results.
  EXPECT_EQ(library::data_folder(), home + "/.local/share/kavro/data");
  std::filesystem::remove_all(home);
}

TEST(XdgHome, AbsoluteValuesElseTheDefaultUnderHome) {
  EnvGuard guard({"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME"});
  ::setenv("HOME", "/home/u", 1);
  struct Case {
    paths::Xdg which;
    const char* variable;
    const char* fallback;
  };
  const Case cases[] = {
      {paths::Xdg::Config, "XDG_CONFIG_HOME", "/home/u/.config"},
      {paths::Xdg::Data, "XDG_DATA_HOME", "/home/u/.local/share"},
      {paths::Xdg::Cache, "XDG_CACHE_HOME", "/home/u/.cache"},
      {paths::Xdg::State, "XDG_STATE_HOME", "/home/u/.local/state"},
  };
  for (const Case& c : cases) {
    ::unsetenv(c.variable);
    EXPECT_EQ(paths::xdg_home(c.which), c.fallback) << c.variable;
    ::setenv(c.variable, "", 1);
    // Unset, empty and relative values all give the same fallback; only an absolute path is taken.
    EXPECT_EQ(paths::xdg_home(c.which), c.fallback) << c.variable;
    ::setenv(c.variable, "relative/dir", 1);
    EXPECT_EQ(paths::xdg_home(c.which), c.fallback) << c.variable;
    ::setenv(c.variable, "/x/y", 1);
    EXPECT_EQ(paths::xdg_home(c.which), "/x/y") << c.variable;
  }
  // Without HOME, the password database's entry.
  ::setenv("HOME", "", 1);
  const passwd* pw = ::getpwuid(::getuid());
  ASSERT_NE(pw, nullptr);
  // An empty HOME counts as missing. Both sides look up the same user id, so the check holds for
  // whichever user runs it.
  EXPECT_EQ(paths::home(), pw->pw_dir);
  ::unsetenv("XDG_CACHE_HOME");
  EXPECT_EQ(paths::xdg_home(paths::Xdg::Cache), std::filesystem::path(pw->pw_dir) / ".cache");
}

TEST(SelfExecutable, IsThisTestProgram) {
  auto self = paths::self_executable();
  ASSERT_TRUE(self.has_value());
  EXPECT_TRUE(self->is_absolute());
  // This is the file name of the built test binary, so renaming the binary requires a change here.
  EXPECT_EQ(self->filename(), "core_paths_test");
}

#include "core/paths.h"

#include <gtest/gtest.h>

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

namespace {

// Sets environment variables for one test and puts them back after.
class EnvGuard {
 public:
  explicit EnvGuard(std::initializer_list<const char*> names) {
    for (const char* n : names) {
      const char* v = std::getenv(n);
      saved_.emplace_back(n, v ? std::optional<std::string>(v) : std::nullopt);
    }
  }
  ~EnvGuard() {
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
  EXPECT_EQ(library::support_folder(), "/home/u/.local/share/kavro");

  ::setenv("KAVRO_HOME", "", 1);
  EXPECT_EQ(library::data_folder(), "/home/u/.local/share/kavro/data");
  ::unsetenv("KAVRO_HOME");
  EXPECT_EQ(library::data_folder(), "/home/u/.local/share/kavro/data");

  ::setenv("XDG_DATA_HOME", "/xdg", 1);
  EXPECT_EQ(library::data_folder(), "/xdg/kavro/data");
  ::setenv("XDG_DATA_HOME", "relative", 1);
  EXPECT_EQ(library::data_folder(), "/home/u/.local/share/kavro/data");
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
  EXPECT_EQ(paths::home(), pw->pw_dir);
  ::unsetenv("XDG_CACHE_HOME");
  EXPECT_EQ(paths::xdg_home(paths::Xdg::Cache), std::filesystem::path(pw->pw_dir) / ".cache");
}

TEST(SelfExecutable, IsThisTestProgram) {
  auto self = paths::self_executable();
  ASSERT_TRUE(self.has_value());
  EXPECT_TRUE(self->is_absolute());
  EXPECT_EQ(self->filename(), "core_paths_test");
}

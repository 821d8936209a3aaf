#include "core/paths.h"

#include <gtest/gtest.h>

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

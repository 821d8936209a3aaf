// The libraries opened on first use, built here with file names that do not
// exist: the first use is an error that names the library, and so is the
// next one (nothing is half loaded).
#include <filesystem>
#include <fstream>
#include <functional>

#include <gtest/gtest.h>

#include "app/model/update_download.h"
#include "app/model/update_install.h"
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
  struct Case {
    const char* what;
    std::function<Result<>()> use;
    std::string said;
  } cases[] = {
      {"update archive", update, "loading the archive library libkavro-none-archive.so.13: "},
  };
  for (const Case& c : cases) {
    for (int attempt = 0; attempt < 2; ++attempt) {
      Result<> used = c.use();
      ASSERT_FALSE(used) << c.what;
      EXPECT_NE(used.error().full().find(c.said), std::string::npos) << c.what << ": " << used.error().full();
    }
  }
  EXPECT_TRUE(fs::is_directory(dir.path() / "kavro" / "bin"));  // the installed tree stays
}

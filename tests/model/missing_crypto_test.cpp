// The hashing library, built here with a file name that does not exist:
// every digest is an error that names the library, the first and the next.
#include <filesystem>
#include <fstream>
#include <functional>

#include <gtest/gtest.h>

#include "app/model/model_store.h"
#include "app/model/update_download.h"
#include "app/model/update_install.h"
#include "tests/support/temp_dir.h"

namespace fs = std::filesystem;

TEST(MissingCrypto, EveryDigestSaysWhichLibraryFailedToLoad) {
  TempDir dir;
  fs::path file = dir.write("kavro.tar.xz", "an archive");
  fs::create_directories(dir.path() / "kavro" / "bin");
  struct Case {
    const char* what;
    std::function<Result<>()> use;
  } cases[] = {
      {"bytes", []() -> Result<> {
         TRY(updates::sha256("bytes"));
         return {};
       }},
      {"a model file", [&]() -> Result<> {
         TRY(models::sha256(file));
         return {};
       }},
      {"an update to install", [&]() -> Result<> {
         dir.write("kavro.tar.xz", "an archive");  // an install removes it
         return updates::install({file, std::string(64, '0'), dir.path() / "kavro", 1});
       }},
  };
  for (const Case& c : cases) {
    for (int attempt = 0; attempt < 2; ++attempt) {
      Result<> used = c.use();
      ASSERT_FALSE(used) << c.what;
      EXPECT_NE(used.error().full().find("loading the hashing library libkavro-none-crypto.so.3: "), std::string::npos)
          << c.what << ": " << used.error().full();
    }
  }
  EXPECT_TRUE(fs::is_directory(dir.path() / "kavro" / "bin"));  // the installed tree stays
}

// The libraries opened on first use, built here with file names that do not
// exist: the first use is an error that names the library, and so is the
// next one (nothing is half loaded).
#include <functional>

#include <gtest/gtest.h>

#include "platform/audio/audio.h"

TEST(MissingLibrary, TheFirstUseSaysWhichLibraryFailedToLoad) {
  struct Case {
    const char* what;
    std::function<Result<>()> use;
    std::string said;
  } cases[] = {
      {"sound server", []() -> Result<> {
         TRY(audio::pulse()->inputs());
         return {};
       },
       "loading the sound server library libkavro-none-pulse.so.0: "},
  };
  for (const Case& c : cases) {
    for (int attempt = 0; attempt < 2; ++attempt) {
      Result<> used = c.use();
      ASSERT_FALSE(used) << c.what;
      EXPECT_EQ(used.error().full().rfind(c.said, 0), 0u) << c.what << ": " << used.error().full();
    }
  }
}

// Finding the pipeline command and a run's last words.
#include <gtest/gtest.h>

#include "app/model/queue_run.h"
#include "tests/support/temp_dir.h"

TEST(Tool, BesideTheExecutableElseACheckoutsBuild) {
  TempDir dir;
  dir.write("inst/bin/kavro-app", "x");
  dir.write("inst/bin/kavro", "x");
  dir.write("src/Cargo.toml", "");
  dir.write("src/target/release/kavro", "x");
  dir.write("src/build/bin/kavro-app", "x");
  dir.write("other/Cargo.toml", "");
  dir.write("other/target/release/kavro", "x");
  dir.write("plain/bin/kavro-app", "x");
  // The copy beside the executable wins, although the checkout given as the last argument has a
  // build too.
  EXPECT_EQ(queue::tool("kavro", dir / "inst/bin/kavro-app", dir / "other"), dir / "inst/bin/kavro");
  // Nothing lies beside this executable, so the Cargo.toml in src, two folders above its bin,
  // points to target/release there, ahead of the given checkout.
  EXPECT_EQ(queue::tool("kavro", dir / "src/build/bin/kavro-app", dir / "other"), dir / "src/target/release/kavro");
  EXPECT_EQ(queue::tool("kavro", dir / "plain/bin/kavro-app", dir / "other"), dir / "other/target/release/kavro");
  // The folder plain has neither a kavro nor a Cargo.toml, so the answer is empty rather than a
  // path that does not exist.
  EXPECT_EQ(queue::tool("kavro", dir / "plain/bin/kavro-app", dir / "plain"), std::nullopt);
}

TEST(LastLine, TheLastLineThatIsNotBlank) {
  // Blanks around the chosen line are cut, the carriage return included: "  two  \r" gives "two".
  std::vector<std::pair<std::string, std::optional<std::string>>> cases = {
      {"one\ntwo\n", "two"}, {"one\n  two  \r\n\n \n", "two"}, {"", std::nullopt}, {"\n \n\t\n", std::nullopt},
      {"only", "only"},
  };
  for (const auto& [text, want] : cases) EXPECT_EQ(queue::last_line(text), want) << text;
}

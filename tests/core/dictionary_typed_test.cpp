/*
 * Checks how YAML text becomes typed people and terms, and what is said when it cannot. One test
 * sends a JSON value through save and load and compares the structs that come back. A table then
 * feeds small texts straight to the parser and compares whole error strings. The last test goes
 * through the disk, where load puts the file's path in front of the cause.
 */
#include <fstream>

#include <gtest/gtest.h>

#include "core/dictionary.h"
#include "core/dictionary_file.h"
#include "tests/support/temp_dir.h"

namespace fs = std::filesystem;
using dictionary_file::Dictionary;

TEST(DictionaryTyped, ReadsWhatTheWriterWrites) {
  TempDir tmp;
  const fs::path& dir = tmp.path();
  auto path = dir / "dictionary.yml";
  // The notes "yes" is chosen with care: written without quotes it would read back as the boolean
  // true, so the round trip holds only if the writer keeps it a string.
  nlohmann::ordered_json d = {
      {"people",
       {{{"name", "Alex Doe"}, {"me", true}, {"full_name", "Alexandra Doe"}, {"notes", "3M"},
         {"heard_as", {"Alex Do"}}, {"heard_as_in_context", {"Alex"}}}}},
      {"terms", {{{"term", "OKR"}, {"notes", "yes"}, {"heard_as_in_context", {"okay are"}}}}}};
  ASSERT_TRUE(dictionary_file::save(d, path).has_value());
  auto loaded = Dictionary::load(path);
  ASSERT_TRUE(loaded.has_value()) << loaded.error().full();
  ASSERT_EQ(loaded->people.size(), 1u);
  EXPECT_EQ(loaded->people[0], (dictionary_file::Person{"Alex Doe", true, "Alexandra Doe", "3M",
                                                          {"Alex Do"}, {"Alex"}}));
  ASSERT_EQ(loaded->terms.size(), 1u);
  // The saved term has no heard_as, and the missing list comes back empty instead of failing the
  // load.
  EXPECT_EQ(loaded->terms[0], (dictionary_file::Term{"OKR", "yes", {}, {"okay are"}}));

  // A dictionary that does not exist yet counts as a successful load, so callers need no check of
  // their own for the file.
  EXPECT_TRUE(Dictionary::load(dir / "missing.yml").has_value());
}

TEST(DictionaryTyped, Rules) {
  struct Case {
    std::string text;
    std::string error;  // empty: loads
  };
  // Null or absent sections and unknown keys load; a missing required field, a wrong type or a
  // repeated key does not. List positions in the errors count from 0, so the 2 in [x, 2] is
  // heard_as[1], while lines and columns count from 1.
  const std::vector<Case> cases = {
      {"", ""},
      {"~\n", ""},
      {"people:\nterms:\n", ""},
      {"people:\n  - name: A\n    heard_as:\n    extra: [1, 2]\nother: 1\n", ""},
      {"people:\n  - notes: x\n", "people[0]: missing field `name`"},
      {"terms:\n  - name: x\n", "terms[0]: missing field `term`"},
      {"people:\n  - name: A\n    me: yes please\n", "people[0].me: invalid type: string \"yes please\", expected a boolean"},
      {"people:\n  - name: A\n    notes: [x]\n", "people[0].notes: invalid type: sequence, expected a string"},
      {"people:\n  - name: A\n    heard_as: [x, 2]\n", "people[0].heard_as[1]: invalid type: integer `2`, expected a string"},
      {"people:\n  - x\n", "people[0]: invalid type: string \"x\", expected struct Person"},
      {"terms: [1]\n", "terms[0]: invalid type: integer `1`, expected struct Term"},
      {"- a\n", "invalid type: sequence, expected struct Dictionary"},
      {"people:\n  - name: A\n    name: B\n", "duplicate key `name` at line 3, column 5"},
      {"people: []\npeople: []\n", "duplicate key `people` at line 2, column 1"},
  };
  for (const auto& c : cases) {
    auto r = Dictionary::parse(c.text);
    // The streamed text is evaluated only when the assertion fails, so r.error() is not touched
    // for a text that loaded.
    if (c.error.empty()) {
      EXPECT_TRUE(r.has_value()) << c.text << ": " << r.error().full();
    } else {
      ASSERT_FALSE(r.has_value()) << c.text;
      EXPECT_EQ(r.error().full(), c.error) << c.text;
    }
  }
}

TEST(DictionaryTyped, LoadErrorsCarryContext) {
  TempDir tmp;
  const fs::path& dir = tmp.path();
  auto path = dir / "dictionary.yml";
  // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
  // file before load opens it.
  std::ofstream(path) << "people:\n  - notes: x\n";
  auto r = Dictionary::load(path);
  ASSERT_FALSE(r.has_value());
  EXPECT_EQ(r.error().message(), "parsing " + path.string());
  EXPECT_EQ(r.error().cause(), "people[0]: missing field `name`");
  // The file has to go first, since the folder takes over the same path.
  fs::remove(path);
  fs::create_directory(path);  // a folder cannot be read as a file
  auto r2 = Dictionary::load(path);
  ASSERT_FALSE(r2.has_value());
  EXPECT_EQ(r2.error().message(), "reading " + path.string());
}

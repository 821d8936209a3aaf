// Inputs that fuzzing (scripts/fuzz) found to break a reader, each the
// smallest that shows it, kept under fixtures/fuzz/.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/dictionary.h"
#include "core/dictionary_file.h"
#include "core/import_books.h"
#include "core/yaml_json.h"

namespace {

std::string fixture(const char* name) {
  std::ifstream in(std::string(KAVRO_SOURCE_DIR "/tests/core/fixtures/fuzz/") + name, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  EXPECT_TRUE(in) << name;
  return s.str();
}

}  // namespace

// YAML text that is not UTF-8: the bytes reached texts, which threw when an
// error message or the writer showed them. Now the text is refused.
TEST(FuzzFound, YamlThatIsNotUtf8IsRefused) {
  for (const char* name : {"dictionary-not-utf8.yml", "dictionary-name-not-utf8.yml"}) {
    std::string text = fixture(name);
    auto parsed = yaml_json::parse(text);
    ASSERT_FALSE(parsed) << name;
    EXPECT_EQ(parsed.error().full(), "stream did not contain valid UTF-8");
    auto dict = dictionary_file::Dictionary::parse(text);
    ASSERT_FALSE(dict) << name;
    EXPECT_NE(dict.error().full().find("UTF-8"), std::string::npos);
    EXPECT_EQ(dictionary_file::load_text(text).dump(), R"({"people":[],"terms":[]})") << name;
  }
}

// A NUL byte near the start made the YAML parser read the text as UTF-16
// or UTF-32, and its texts then threw when an error message showed them:
// loading such a dictionary.yml ended the program. YAML's character set
// has no C0 control but tab and line breaks, so those are refused.
TEST(FuzzFound, YamlWithControlCharactersIsRefused) {
  for (const char* name : {"dictionary-nul.yml", "dictionary-vertical-tab.yml"}) {
    std::string text = fixture(name);
    auto parsed = yaml_json::parse(text);
    ASSERT_FALSE(parsed) << name;
    EXPECT_NE(parsed.error().full().find("control character U+00"), std::string::npos) << parsed.error().full();
    EXPECT_FALSE(dictionary_file::Dictionary::parse(text)) << name;
  }
}

// YAML's escapes \N and \_ (next line, no-break space) came out of the
// parser as the single bytes 0x85 and 0xA0, not UTF-8, and the error
// message or the writer that showed such a text threw: loading the file
// ended the program. They are now the characters they stand for.
TEST(FuzzFound, YamlLatinEscapesAreCharacters) {
  auto parsed = yaml_json::parse(fixture("dictionary-latin-escapes.yml"));
  ASSERT_TRUE(parsed) << parsed.error().full();
  EXPECT_EQ((*parsed)["people"][0]["name"], "Ann\u0085e\u00A0Lee");
  auto dict = dictionary_file::Dictionary::parse(fixture("dictionary-latin-escapes.yml"));
  ASSERT_TRUE(dict) << dict.error().full();
  EXPECT_EQ(dict->people[0].heard_as, std::vector<std::string>{"an\u00A0lee"});
  auto cleaned = dictionary_file::clean(dictionary_file::load_text(fixture("dictionary-latin-escapes.yml")));
  ASSERT_TRUE(cleaned);
  std::string written = dictionary_file::render(*cleaned, "");
  auto back = dictionary_file::Dictionary::parse(written);
  ASSERT_TRUE(back) << back.error().full();
  EXPECT_EQ(back->people, dict->people) << written;
  // A top-level text of the wrong type: the error shows it.
  auto wrong = dictionary_file::Dictionary::parse(fixture("dictionary-next-line-escape.yml"));
  ASSERT_FALSE(wrong);
  EXPECT_NE(wrong.error().full().find("\u0085"), std::string::npos) << wrong.error().full();
}

namespace {

std::filesystem::path fresh_folder() {
  auto dir = std::filesystem::temp_directory_path() / "kavro-fuzz-found";
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  return dir;
}

std::string slurp(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

}  // namespace

// A vertical tab counted as a blank line of the kept comment block, so a
// save over that file wrote a text that does not read back. Now the file
// does not parse, and the save leaves it alone.
TEST(FuzzFound, SaveKeepsAFileWithAControlCharacter) {
  auto dir = fresh_folder();
  auto path = dir / "dictionary.yml";
  std::string text = fixture("dictionary-vertical-tab.yml");
  std::ofstream(path, std::ios::binary) << text;
  EXPECT_FALSE(dictionary_file::save(dictionary_file::load_text(""), path));
  EXPECT_EQ(slurp(path), text);
  std::filesystem::remove_all(dir);
}

// The kept comment block split lines at line feeds only, so a carriage
// return alone stayed inside a "blank" line; YAML reads it as a line break,
// and the text written after that block read as two documents. Now it ends
// a line.
TEST(FuzzFound, CommentBlockEndsLinesWhereYamlDoes) {
  std::string text = fixture("dictionary-lone-carriage-return.yml");
  EXPECT_EQ(dictionary_file::comment_block(text), "#\n\n\t\n#");
  auto cleaned = dictionary_file::clean(dictionary_file::load_text("people:\n  - name: Anna\n"));
  ASSERT_TRUE(cleaned);
  std::string written = dictionary_file::render(*cleaned, text);
  auto back = dictionary_file::Dictionary::parse(written);
  ASSERT_TRUE(back) << back.error().full();
  ASSERT_EQ(back->people.size(), 1u);
  EXPECT_EQ(back->people[0].name, "Anna");
}

// A date of an import far from now (a year before 1678 or after 2261)
// overflowed the clock's nanoseconds, undefined behaviour that gave some
// other moment. Now it is out of range, and its row is left out.
TEST(FuzzFound, ImportDatesPastTheClockAreOutOfRange) {
  auto lines = [](const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
  };
  for (const auto& date : lines(fixture("dates-out-of-range.txt"))) {
    auto spaced = importers::read_spaced_date(date);
    ASSERT_FALSE(spaced) << date;
    EXPECT_EQ(spaced.error().full(), "input is out of range") << date;
    std::string rfc = date.substr(0, 10) + "T" + date.substr(11, 8) + "+00:00";
    EXPECT_FALSE(importers::read_rfc3339(rfc)) << rfc;
  }
  for (const auto& date : lines(fixture("dates-in-range.txt")))
    EXPECT_TRUE(importers::read_spaced_date(date)) << date;
}

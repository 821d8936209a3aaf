/*
 * Checks the dictionary file from both ends: reading YAML into JSON with a list of people and a
 * list of terms, and cleaning such JSON and writing it back. save passes through several gates,
 * and the tests take them in turn: the input must clean without a failure, the file already there
 * must be readable and unchanged since it was seen, and the new text must read back. A refusal at
 * one of these gates must leave the old file as it was. After a successful save over an existing
 * file, its former bytes are in dictionary.yml.bak.
 */
#include "core/dictionary_file.h"
#include "core/dictionary.h"
#include "core/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "tests/support/planted_links.h"
#include "tests/support/temp_dir.h"

namespace fs = std::filesystem;
using dictionary_file::Invalid;
using dictionary_file::Json;

namespace {

Json dict(Json people, Json terms) { return Json{{"people", people}, {"terms", terms}}; }

}  // namespace

TEST(DictionaryFileWrite, GoldenExample) {
  TempDir dir;
  auto path = dir.path() / "dictionary.yml";
  // The keys are given out of order on purpose: notes stands before name, and me comes last. The
  // file must list them in the fixed order name, me, notes, heard_as.
  Json d = dict(Json::array({Json{{"notes", "3M account owner"},
                                  {"name", "Alex Doe"},
                                  {"heard_as", {"Alex Do", "Aleks"}},
                                  {"me", true}}}),
                Json::array({Json{{"term", "OKR"}, {"heard_as_in_context", {"okay are"}}}}));
  auto saved = dictionary_file::save(d, path);
  ASSERT_TRUE(saved.has_value()) << saved.error().error;
  EXPECT_EQ(slurp(path),
            "people:\n"
            "  - name: Alex Doe\n"
            "    me: true\n"
            "    notes: \"3M account owner\"\n"
            "    heard_as: [\"Alex Do\", \"Aleks\"]\n"
            "\n"
            "terms:\n"
            "  - term: OKR\n"
            "    heard_as_in_context: [\"okay are\"]\n");
  // A backup is a copy of what was there before, and this was the first save.
  EXPECT_FALSE(fs::exists(dir.path() / "dictionary.yml.bak"));
  // The returned form is the cleaned one, keys in table order.
  EXPECT_EQ(saved->dump(), R"({"people":[{"name":"Alex Doe","me":true,"notes":"3M account owner","heard_as":["Alex Do","Aleks"]}],"terms":[{"term":"OKR","heard_as_in_context":["okay are"]}]})");
  EXPECT_EQ(dictionary_file::load(path), *saved);
}

TEST(DictionaryFileWrite, EmptyDictionaryAndMissingFolders) {
  TempDir dir;
  auto path = dir.path() / "a" / "b" / "dictionary.yml";
  ASSERT_TRUE(dictionary_file::save(dict(Json::array(), Json::array()), path).has_value());
  // An empty list is written as a bare key, which YAML reads as null; the next line shows that it
  // loads as an empty list again.
  EXPECT_EQ(slurp(path), "people:\n\nterms:\n");
  EXPECT_EQ(dictionary_file::load(path), dict(Json::array(), Json::array()));
}

TEST(DictionaryFileWrite, PlainOrQuoted) {
  struct Case {
    std::string value;
    bool plain;
  };
  // Quotes are needed where YAML would read the text as something else: words such as Yes, on or N
  // in any case, a leading digit, dash, dot or special sign, a colon followed by a space, or a #
  // after a space. In x:y no space follows the colon, and in `say "hi"` the quotes are not at the
  // start, so both stay plain.
  const std::vector<Case> cases = {
      {"Anna-Lena", true},      {"Zoë Ünal", true},      {"C++", true},
      {"Yes", false},           {"NULL", false},         {"~", false},
      {"3M", false},            {"-x", false},           {".net", false},
      {"on", false},            {"N", false},            {"a: b", false},
      {"#hash", false},         {"[x]", false},          {"{x}", false},
      {"say \"hi\"", true},     {"back\\slash", true},   {"a #b", false},
      {"*star", false},         {"&amp", false},         {"!bang", false},
      {"'single", false},       {"\"double", false},     {"%pct", false},
      {"@at", false},           {"`tick", false},        {"x:y", true},
      {"Ünal's notes", true},   {"line\nbreak", false},  {"tab\there", true},
  };
  TempDir dir;
  auto path = dir.path() / "dictionary.yml";
  for (const auto& c : cases) {
    auto saved = dictionary_file::save(
        dict(Json::array(), Json::array({Json{{"term", "T"}, {"notes", c.value}}})), path);
    ASSERT_TRUE(saved.has_value()) << c.value << ": " << saved.error().error;
    std::string text = slurp(path);
    std::string plain_line = "    notes: " + c.value + "\n";
    // The quoted form is the value's JSON text, so a line break appears as \n within one line.
    std::string quoted_line = "    notes: " + Json(c.value).dump() + "\n";
    if (c.plain)
      EXPECT_NE(text.find(plain_line), std::string::npos) << c.value << "\n" << text;
    else
      EXPECT_NE(text.find(quoted_line), std::string::npos) << c.value << "\n" << text;
    EXPECT_EQ(dictionary_file::load(path), *saved) << c.value;
  }
}

TEST(DictionaryFileWrite, ControlCharactersEscapedAsJson) {
  TempDir dir;
  auto path = dir.path() / "dictionary.yml";
  // The literal is split after \x01 because the b would otherwise be read as another hex digit. A
  // tab alone stays plain, as the cases above show, but once the control character forces quotes
  // it is escaped too.
  Json d = dict(Json::array(), Json::array({Json{{"term", "T"}, {"notes", "a\x01" "b\tc\nd"}}}));
  ASSERT_TRUE(dictionary_file::save(d, path).has_value());
  EXPECT_NE(slurp(path).find("    notes: \"a\\u0001b\\tc\\nd\"\n"), std::string::npos) << slurp(path);
}

TEST(DictionaryFileWrite, CommentBlockKept) {
  struct Case {
    std::string previous;
    std::string kept;  // expected head of the new file before "people:"
  };
  // The kept block has to begin with # in the very first column of the very first line. It runs on
  // over further comments and blank lines, and the blank lines at its end shrink to one. Carriage
  // returns are dropped, while the two spaces on the blank line inside the second case stay. A
  // comment further down in the file is lost.
  const std::vector<Case> cases = {
      {"# mine\n# two\n\n\npeople:\n", "# mine\n# two\n\n"},
      {"# one\r\n#\r\n  \r\n# three\r\npeople: []\r\n", "# one\n#\n  \n# three\n\n"},
      {"\n# late\npeople:\n", ""},
      {" # indented\npeople:\n", ""},
      {"people:\n# middle\nterms:\n", ""},
      {"#only\n", "#only\n\n"},
  };
  for (const auto& c : cases) {
    TempDir dir;
    auto path = dir.path() / "dictionary.yml";
    spit(path, c.previous);
    ASSERT_TRUE(dictionary_file::save(dict(Json::array(), Json::array()), path).has_value()) << c.previous;
    EXPECT_EQ(slurp(path), c.kept + "people:\n\nterms:\n") << c.previous;
    // The backup still has the carriage returns and the comments that the new file lost, since it
    // is compared with the old bytes.
    EXPECT_EQ(slurp(dir.path() / "dictionary.yml.bak"), c.previous);
  }
}

TEST(DictionaryFileWrite, UnknownTopLevelKeyDropped) {
  TempDir dir;
  auto path = dir.path() / "dictionary.yml";
  spit(path, "people:\n  - name: Ann\n    extra: 1\nother: x\n");
  Json loaded = dictionary_file::load(path);
  // Loading keeps an unknown key inside an entry; cleaning during the save is what removes it. The
  // loaded form may thus hold more than a save writes.
  EXPECT_EQ(loaded["people"][0]["extra"], 1);
  auto saved = dictionary_file::save(loaded, path);
  ASSERT_TRUE(saved.has_value());
  EXPECT_EQ(slurp(path), "people:\n  - name: Ann\n\nterms:\n");
  EXPECT_EQ(saved->dump(), R"({"people":[{"name":"Ann"}],"terms":[]})");
}

TEST(DictionaryFileRead, Shapes) {
  struct Case {
    std::string text;
    std::string json;
  };
  // Whatever is not a list under its key counts as an empty one, and a text that does not parse,
  // has two documents or repeats a key yields the empty dictionary as a whole. An unquoted yes
  // becomes true, while the quoted one stays text. People come first in the result even if the
  // file has them last.
  const std::vector<Case> cases = {
      {"", R"({"people":[],"terms":[]})"},
      {"people:\nterms:\n", R"({"people":[],"terms":[]})"},
      {"people: {a: 1}\nterms: x\n", R"({"people":[],"terms":[]})"},
      {"- a\n", R"({"people":[],"terms":[]})"},
      {"people: [: bad\n", R"({"people":[],"terms":[]})"},
      {"people: []\n---\npeople: []\n", R"({"people":[],"terms":[]})"},
      {"terms:\n  - term: x\n    me: yes\n    n: 12\n    f: 1.5\n    z: ~\n    q: 'yes'\npeople: []\n",
       R"({"people":[],"terms":[{"term":"x","me":true,"n":12,"f":1.5,"z":null,"q":"yes"}]})"},
      {"people:\n  - name: a\n    name: b\n", R"({"people":[],"terms":[]})"},
  };
  for (const auto& c : cases) EXPECT_EQ(dictionary_file::load_text(c.text).dump(), c.json) << c.text;
}

TEST(DictionaryFileRead, MissingFileIsEmpty) {
  TempDir dir;
  auto loaded = dictionary_file::read(dir.path() / "nope.yml");
  EXPECT_EQ(loaded.dictionary.dump(), R"({"people":[],"terms":[]})");
  // An empty `seen` records that there was no file. That is not a failure, so a first save may go
  // ahead.
  EXPECT_FALSE(loaded.seen);
  EXPECT_FALSE(loaded.failure);
}

TEST(DictionaryFileClean, Cases) {
  struct Case {
    std::string name;
    Json input;
    std::variant<std::string, Invalid> want;  // cleaned JSON text, or the failure
  };
  // Shortens the many cases that concern people alone.
  auto people = [](Json p) { return dict(p, Json::array()); };
  // The number in a failure is the entry's place in its list, counted from 0, and is absent when
  // the fault concerns the list as a whole. Names must differ across both lists after
  // lower-casing, so the term ann clashes with the person Ann. A heard_as spelling is compared
  // with its own name exactly after trimming: ann is allowed for Ann, " Ann " is not, and
  // heard_as_in_context may repeat the name. Having two people marked as you is reported after the
  // entries, so a bad term is named first.
  const std::vector<Case> cases = {
      {"me as text yes", people(Json::array({Json{{"name", "A"}, {"me", "yes"}}})),
       R"({"people":[{"name":"A","me":true}],"terms":[]})"},
      {"me as zero", people(Json::array({Json{{"name", "A"}, {"me", 0}}})),
       R"({"people":[{"name":"A"}],"terms":[]})"},
      {"me as false", people(Json::array({Json{{"name", "A"}, {"me", false}}})),
       R"({"people":[{"name":"A"}],"terms":[]})"},
      {"term drops person keys",
       dict(Json::array(), Json::array({Json{{"term", "T"}, {"me", true}, {"full_name", "F"}}})),
       R"({"people":[],"terms":[{"term":"T"}]})"},
      {"spellings trimmed and deduplicated",
       people(Json::array({Json{{"name", "Bo"}, {"heard_as", {" Al ", "Al", "", "  "}}}})),
       R"({"people":[{"name":"Bo","heard_as":["Al"]}],"terms":[]})"},
      {"texts trimmed, empty dropped",
       people(Json::array({Json{{"name", "\u00a0Ann \n"}, {"notes", "  "}, {"full_name", nullptr}}})),
       R"({"people":[{"name":"Ann"}],"terms":[]})"},
      {"lower-case spelling of the name", people(Json::array({Json{{"name", "Ann"}, {"heard_as", {"ann"}}}})),
       R"({"people":[{"name":"Ann","heard_as":["ann"]}],"terms":[]})"},
      {"name in context spellings",
       people(Json::array({Json{{"name", "Ann"}, {"heard_as_in_context", {"Ann"}}}})),
       R"({"people":[{"name":"Ann","heard_as_in_context":["Ann"]}],"terms":[]})"},
      {"not an object", Json::array(), Invalid{"`people` must be a list", "people", std::nullopt}},
      {"terms missing", Json{{"people", Json::array()}},
       Invalid{"`terms` must be a list", "terms", std::nullopt}},
      {"entry not an object", people(Json::array({"x"})),
       Invalid{"each entry must be an object", "people", 0}},
      {"name a number", people(Json::array({Json{{"name", 3}}})), Invalid{"`name` must be text", "people", 0}},
      {"notes before spellings in key order",
       people(Json::array({Json{{"name", "A"}, {"heard_as", 1}, {"notes", 2}}})),
       Invalid{"`notes` must be text", "people", 0}},
      {"spellings not texts", people(Json::array({Json{{"name", "A"}, {"heard_as", {"x", 1}}}})),
       Invalid{"`heard_as` must be a list of spellings", "people", 0}},
      {"spellings a text", people(Json::array({Json{{"name", "A"}, {"heard_as_in_context", "x"}}})),
       Invalid{"`heard_as_in_context` must be a list of spellings", "people", 0}},
      {"blank name", people(Json::array({Json{{"name", "A"}}, Json{{"name", "   "}}})),
       Invalid{"a name is required", "people", 1}},
      {"term without term", dict(Json::array(), Json::array({Json{{"name", "x"}}})),
       Invalid{"a name is required", "terms", 0}},
      {"term repeats a person in another case",
       dict(Json::array({Json{{"name", "Ann"}}}), Json::array({Json{{"term", "x"}}, Json{{"term", "ann"}}})),
       Invalid{"“ann” is already in the dictionary", "terms", 1}},
      {"unicode lower-casing", people(Json::array({Json{{"name", "ÉLODIE"}}, Json{{"name", "élodie"}}})),
       Invalid{"“élodie” is already in the dictionary", "people", 1}},
      {"right spelling itself", people(Json::array({Json{{"name", "Ann"}, {"heard_as", {" Ann "}}}})),
       Invalid{"“Ann” is the right spelling itself", "people", 0}},
      {"two marked as you after all entries",
       dict(Json::array({Json{{"name", "A"}, {"me", true}}, Json{{"name", "B"}, {"me", 1}}}),
            Json::array({Json{{"term", "T"}}})),
       Invalid{"only one person can be marked as you", "people", std::nullopt}},
      {"two marked but a later entry fails first",
       dict(Json::array({Json{{"name", "A"}, {"me", true}}, Json{{"name", "B"}, {"me", 1}}}),
            Json::array({Json{{"term", 5}}})),
       Invalid{"`term` must be text", "terms", 0}},
  };
  for (const auto& c : cases) {
    auto got = dictionary_file::clean(c.input);
    // The type held in `want` selects the check: a text means cleaning must succeed with just that
    // JSON, an Invalid means it must fail with that message and place.
    if (auto* json = std::get_if<std::string>(&c.want)) {
      ASSERT_TRUE(got.has_value()) << c.name << ": " << got.error().error;
      EXPECT_EQ(got->dump(), *json) << c.name;
    } else {
      ASSERT_FALSE(got.has_value()) << c.name << ": " << got->dump();
      EXPECT_EQ(got.error(), std::get<Invalid>(c.want)) << c.name << ": " << got.error().error;
    }
  }
}

TEST(DictionaryFileSave, RefusalLeavesFileAndBackup) {
  TempDir dir;
  auto path = dir.path() / "dictionary.yml";
  spit(path, "people:\n  - name: Old\n");
  spit(dir.path() / "dictionary.yml.bak", "older\n");
  // The names A and a clash, so cleaning refuses the input. That has to happen before the backup
  // is touched, or the older copy would be lost for a save that did not take place.
  auto r = dictionary_file::save(dict(Json::array({Json{{"name", "A"}}, Json{{"name", "a"}}}), Json::array()), path);
  ASSERT_FALSE(r.has_value());
  EXPECT_EQ(slurp(path), "people:\n  - name: Old\n");
  EXPECT_EQ(slurp(dir.path() / "dictionary.yml.bak"), "older\n");
}

TEST(DictionaryFileSave, BackupHoldsPreviousBytes) {
  TempDir dir;
  auto path = dir.path() / "dictionary.yml";
  Json one = dict(Json::array({Json{{"name", "One"}}}), Json::array());
  Json two = dict(Json::array({Json{{"name", "Two"}}}), Json::array());
  ASSERT_TRUE(dictionary_file::save(one, path).has_value());
  // Taken from the disk rather than rebuilt, so the backup is compared byte for byte with what the
  // first save wrote.
  std::string first = slurp(path);
  ASSERT_TRUE(dictionary_file::save(two, path).has_value());
  EXPECT_EQ(slurp(dir.path() / "dictionary.yml.bak"), first);
  EXPECT_EQ(dictionary_file::load(path), two);
  // Nothing left beside the file.
  size_t files = 0;
  for (auto& e : fs::directory_iterator(dir.path())) files += e.is_regular_file();
  // The dictionary and its backup; a temporary file left behind would make it three.
  EXPECT_EQ(files, 2u);
}

TEST(DictionaryFileSave, RefusesOverFileThatDidNotRead) {
  struct Case {
    std::string name;
    std::string bytes;
  };
  // The last two are more than syntax errors: a repeated key or a list at the top cannot be
  // carried over in full, so saving over them would lose what the user wrote.
  const std::vector<Case> cases = {
      {"YAML error", "people: [: bad\n  - name: Kept\n"},
      {"not UTF-8", "people:\n  - name: K\xff\n"},
      {"duplicate key", "people:\n  - name: A\n    name: B\n"},
      {"a list at the top", "- name: A\n"},
  };
  for (const auto& c : cases) {
    TempDir dir;
    auto path = dir.path() / "dictionary.yml";
    spit(path, c.bytes);
    auto loaded = dictionary_file::read(path);
    EXPECT_TRUE(loaded.failure) << c.name;
    // No seen state is passed, so save itself has to notice that the file on disk does not read.
    auto r = dictionary_file::save(dict(Json::array({Json{{"name", "New"}}}), Json::array()), path);
    ASSERT_FALSE(r.has_value()) << c.name;
    EXPECT_NE(r.error().error.find("the dictionary was not saved"), std::string::npos) << r.error().error;
    EXPECT_EQ(slurp(path), c.bytes) << c.name;
    // The refusal comes before the backup step, so no copy is made either.
    EXPECT_FALSE(fs::exists(dir.path() / "dictionary.yml.bak")) << c.name;
  }
}

TEST(DictionaryFileSave, RefusesWhenChangedSinceSeen) {
  TempDir dir;
  auto path = dir.path() / "dictionary.yml";
  dictionary_file::Seen seen;
  // The null third argument asks for no comparison, and the fourth receives the text just written.
  // That text is what the next save hands in as the state it expects to find.
  ASSERT_TRUE(dictionary_file::save(dict(Json::array(), Json::array()), path, nullptr, &seen).has_value());
  EXPECT_EQ(seen, slurp(path));
  spit(path, "people:\n  - name: By hand\n");
  // `seen` still holds the text of the first save, which no longer matches the disk. Without the
  // comparison the entry added by hand would be overwritten.
  auto r = dictionary_file::save(dict(Json::array({Json{{"name", "Mine"}}}), Json::array()), path, &seen);
  ASSERT_FALSE(r.has_value());
  EXPECT_TRUE(r.error().changed_on_disk);
  EXPECT_EQ(slurp(path), "people:\n  - name: By hand\n");
  // A file that appeared where none was seen is a change too.
  fs::path other = dir.path() / "other.yml";
  // A default Seen stands for no file, so the file written on the next line counts as a change.
  dictionary_file::Seen none;
  spit(other, "people: []\n");
  EXPECT_TRUE(dictionary_file::save(dict(Json::array(), Json::array()), other, &none).error().changed_on_disk);
}

TEST(DictionaryFileSave, WriteFailureLeavesFile) {
  TempDir dir;
  auto path = dir.path() / "dictionary.yml";
  spit(path, "people: []\n");
  // The file cannot be written (a full disk, say).
  files::testing::refuse_writes(path);
  auto r = dictionary_file::save(dict(Json::array({Json{{"name", "A"}}}), Json::array()), path);
  ASSERT_FALSE(r.has_value());
  EXPECT_TRUE(r.error().error.starts_with("the dictionary could not be written: ")) << r.error().error;
  EXPECT_EQ(slurp(path), "people: []\n");

  // Root may write whatever the permission bits say, so this half makes sense for other users
  // only.
  if (::geteuid() != 0) {
    // Lifts the simulated failure, so that the next one can come from the folder's permissions
    // alone.
    files::testing::refuse_writes(path, false);
    fs::permissions(dir.path(), fs::perms::owner_read | fs::perms::owner_exec);
    auto r2 = dictionary_file::save(dict(Json::array({Json{{"name", "A"}}}), Json::array()), path);
    // Restored before the assertion, because a failing ASSERT leaves the test at once and the
    // temporary folder could then not be emptied.
    fs::permissions(dir.path(), fs::perms::owner_all);
    ASSERT_FALSE(r2.has_value());
    EXPECT_EQ(slurp(path), "people: []\n");
  }
}

TEST(DictionaryFileSave, FailedBackupOrFolderLeavesFile) {
  TempDir dir;
  auto path = dir.path() / "dictionary.yml";
  spit(path, "people: []\n");
  // A backup that cannot be replaced (a folder with something in it).
  fs::create_directories(dir.path() / "dictionary.yml.bak" / "x");
  // A folder with something in it cannot be replaced by a file, so the backup step fails. The
  // dictionary must not be replaced after that, as its old content would exist nowhere.
  auto r = dictionary_file::save(dict(Json::array({Json{{"name", "A"}}}), Json::array()), path);
  ASSERT_FALSE(r.has_value());
  EXPECT_TRUE(r.error().error.starts_with("the dictionary could not be written: ")) << r.error().error;
  EXPECT_EQ(slurp(path), "people: []\n");

  // A folder that cannot be made (a file stands where it should be).
  spit(dir.path() / "plain", "x");
  auto r2 = dictionary_file::save(dict(Json::array(), Json::array()), dir.path() / "plain" / "dictionary.yml");
  ASSERT_FALSE(r2.has_value());
  EXPECT_TRUE(r2.error().error.starts_with("the dictionary could not be written: ")) << r2.error().error;
}

TEST(DictionaryFileRead, AliasesExpandWithinBounds) {
  EXPECT_EQ(dictionary_file::load_text("x: &a [Al]\npeople:\n  - name: A\n    heard_as: *a\n").dump(),
            R"({"people":[{"name":"A","heard_as":["Al"]}],"terms":[]})");
  // The list a0 has ten values and each further list names the one before ten times, so a8 would
  // expand to ten to the power of nine values. The file itself is only a few hundred characters,
  // so a limit on its size would not help; the expansion has to be bounded.
  std::string bomb = "a0: &a0 [x, x, x, x, x, x, x, x, x, x]\n";
  for (int i = 1; i < 9; ++i)
    bomb += fmt::format("a{0}: &a{0} [*a{1}, *a{1}, *a{1}, *a{1}, *a{1}, *a{1}, *a{1}, *a{1}, *a{1}, *a{1}]\n", i, i - 1);
  bomb += "people: []\n";
  EXPECT_EQ(dictionary_file::load_text(bomb).dump(), R"({"people":[],"terms":[]})");
}

// A dictionary beyond a limit of the file's reader is not written (it would
// never read again), and the refusal says which limit.
TEST(DictionaryFileSave, RefusesWhatTheReaderWouldRefuseAndNamesTheLimit) {
  struct Case {
    const char* name;
    Json dictionary;
    const char* says;
  };
  // The spellings must differ from one another, since cleaning removes duplicates. Two million of
  // them reach the limit by themselves, and the values around them go past it.
  Json spellings = Json::array();
  for (int i = 0; i < 2'000'000; ++i) spellings.push_back(fmt::format("w{}", i));
  const Case cases[] = {
      {"too many values", dict(Json::array(), Json::array({Json{{"term", "T"}, {"heard_as", spellings}}})),
       "the dictionary could not be written faithfully: its file would not read back: "
       "the document expands to more than 2000000 values"},
      {"too large a file", dict(Json::array({Json{{"name", "A"}, {"notes", std::string(65 << 20, 'n')}}}), Json::array()),
       "the dictionary could not be written faithfully: its file would be "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    auto path = dir.path() / "dictionary.yml";
    spit(path, "people:\n  - name: Old\n");
    auto r = dictionary_file::save(c.dictionary, path);
    ASSERT_FALSE(r.has_value());
    // Compared as a beginning, because the message about the file's size goes on after the words
    // given here.
    EXPECT_TRUE(r.error().error.starts_with(c.says)) << r.error().error;
    EXPECT_EQ(slurp(path), "people:\n  - name: Old\n");
    // The check of the new text must come before the backup, or a refused save would still have
    // left one.
    EXPECT_FALSE(fs::exists(dir.path() / "dictionary.yml.bak"));
  }
}

TEST(DictionaryFileSave, NeverWritesThroughAPlantedLink) {
  TempDir dir;
  const fs::path folder = dir.path() / "library";
  const Json d = dict(Json::array({Json{{"name", "A"}}}), Json::array());
  // A save into an ordinary folder supplies the exact bytes that the check below takes as the
  // expected content.
  fs::create_directories(dir.path() / "clean");
  ASSERT_TRUE(dictionary_file::save(d, dir.path() / "clean" / "dictionary.yml").has_value());
  test_support::expect_no_write_through(
      folder, "dictionary.yml", "dictionary.yml.tmp",
      [&] { return dictionary_file::save(d, folder / "dictionary.yml").has_value(); },
      slurp(dir.path() / "clean" / "dictionary.yml"), "people: []\n", {"dictionary.yml.bak"});
}

// The readers share the last parse: a file rewritten with its size and
// times kept is still read anew by each, a broken one still as unread.
TEST(DictionaryFileRead, AFileChangedWithItsSizeAndTimeKeptIsReadAgain) {
  TempDir dir;
  fs::path path = dir / "dictionary.yml";
  struct Case {
    const char* text;
    const char* name;  // none: does not read
  };
  // The texts have equal length: Ada, Bea and [Be are three characters each. With the times set
  // back as well, a reader that compared only size and modification time would hand out Ada for
  // Bea.
  const Case cases[] = {{"people:\n  - name: Ada\n", "Ada"},
                        {"people:\n  - name: Bea\n", "Bea"},
                        {"people:\n  - name: [Be\n", nullptr},
                        {"people:\n  - name: Ada\n", "Ada"}};
  struct stat first {};
  for (const Case& c : cases) {
    spit(path, c.text);
    // Filled in the first round only, while the size is still 0. Later rounds keep those times and
    // set them on the new content.
    if (first.st_size == 0) { ASSERT_EQ(::stat(path.c_str(), &first), 0); }
    const struct timespec times[2] = {first.st_atim, first.st_mtim};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
    // The second pass reads a file that has not changed since the first, so a shared parse has to
    // give the same answer, also when that answer is a failure.
    for (int twice = 0; twice < 2; ++twice) {
      auto loaded = dictionary_file::read(path);
      auto typed = dictionary_file::Dictionary::load(path);
      EXPECT_EQ(bool(loaded.failure), !c.name) << c.text;
      EXPECT_EQ(bool(typed), bool(c.name)) << c.text;
      // Nothing was loaded from the broken text, so there is no name to compare.
      if (!c.name) continue;
      EXPECT_EQ(loaded.dictionary["people"][0]["name"], c.name);
      ASSERT_TRUE(typed && typed->people.size() == 1) << c.text;
      EXPECT_EQ(typed->people[0].name, c.name);
    }
  }
}

/*
 * Checks the dictionary of people and terms, both in dictionary.yml and in memory. Loading gives
 * the entries ids that exist only in memory, and save() stores or deletes an entry by that id. A
 * successful save writes the file, remembers the version before it for undo() and leaves memory
 * equal to the cleaned file. A refused one leaves the file alone and puts its reason in problem;
 * if the file was edited from outside, the new text is loaded as well. Other tests cover JSON,
 * spellings, search and lookup by name.
 */
#include <gtest/gtest.h>

#include "app/model/dictionary.h"
#include "tests/support/temp_dir.h"

using dictionary::Dictionary;
using dictionary::Entry;

namespace {

Entry person(std::string name, std::uint64_t id = 0) {
  Entry e;
  e.name = std::move(name);
  e.id = id;
  return e;
}

Entry term(std::string name, std::uint64_t id = 0) {
  Entry e = person(std::move(name), id);
  e.is_term = true;
  return e;
}

std::vector<std::string> names(const std::vector<Entry>& list) {
  std::vector<std::string> out;
  for (const auto& e : list) out.push_back(e.name + (e.me ? "*" : ""));
  return out;
}

const char* kFile =
    "# my words\n"
    "people:\n"
    "  - name: Ann\n"
    "    me: true\n"
    "  - name: Bob\n"
    "    full_name: Robert Lee\n"
    "    heard_as: [Bop]\n"
    "terms:\n"
    "  - term: OKR\n"
    "    notes: goals\n";

}  // namespace

TEST(DictEntries, LoadGivesIdsFromOneCounter) {
  TempDir dir;
  auto d = Dictionary::load(dir.write("dictionary.yml", kFile));
  ASSERT_EQ(d.people.size(), 2u);
  ASSERT_EQ(d.terms.size(), 1u);
  // The counter starts at 1 and is raised before it is handed out: people get 2 and 3, the term 4,
  // and the next call gives 5.
  EXPECT_EQ(d.people[0].id, 2u);
  EXPECT_EQ(d.people[1].id, 3u);
  EXPECT_EQ(d.terms[0].id, 4u);
  EXPECT_TRUE(d.terms[0].is_term);
  EXPECT_TRUE(d.people[0].me);
  EXPECT_EQ(d.take_id(), 5u);
  EXPECT_FALSE(d.problem);
  EXPECT_FALSE(d.can_undo());

  auto missing = Dictionary::load(dir / "none.yml");
  EXPECT_TRUE(missing.people.empty() && missing.terms.empty());
}

TEST(DictEntries, FromJsonAndJson) {
  // Values of the wrong type count as absent: the number in full_name, the text in me, the 1
  // inside the list. Good text keeps its blanks here; trimming waits for the save.
  Json v = {{"name", "Ann"}, {"full_name", 3}, {"me", "yes"}, {"notes", " n "},
            {"heard_as", {"a", 1, " b "}}, {"heard_as_in_context", "x"}};
  Entry e = Entry::from_json(9, false, v);
  EXPECT_EQ(e.name, "Ann");
  EXPECT_EQ(e.full_name, "");
  EXPECT_FALSE(e.me);
  EXPECT_EQ(e.notes, " n ");
  EXPECT_EQ(e.heard_as, (std::vector<std::string>{"a", " b "}));
  EXPECT_TRUE(e.heard_as_in_context.empty());
  EXPECT_EQ(e.json().dump(), R"({"name":"Ann","notes":" n ","heard_as":["a"," b "]})");

  // A term holds full_name in memory, but its JSON leaves out both that and me.
  Entry t = Entry::from_json(1, true, Json{{"term", "T"}, {"full_name", "F"}, {"me", true}});
  EXPECT_EQ(t.full_name, "F");
  EXPECT_EQ(t.json().dump(), R"({"term":"T"})");
  EXPECT_EQ(Entry::from_json(1, true, Json("x")).json().dump(), R"({"term":""})");
  Entry me = person("Me");
  me.me = true;
  EXPECT_EQ(me.json().dump(), R"({"name":"Me","me":true})");
}

TEST(DictEntries, SpellingsAndMatches) {
  Entry t = term("OKR");
  EXPECT_EQ(t.spellings(), std::vector<std::string>{"okr"});
  Entry p = person("Ann");
  p.full_name = "ANN LEE";
  p.heard_as = {"An", ""};
  p.heard_as_in_context = {"an"};
  // Names come first, then heard_as, then heard_as_in_context, all in lower case; the empty one is
  // dropped and the repeated an is kept.
  EXPECT_EQ(p.spellings(), (std::vector<std::string>{"ann", "ann lee", "an", "an"}));

  Entry z = person("Zed");
  z.notes = "Works with Zoë";
  EXPECT_TRUE(z.matches("zoe"));
  EXPECT_TRUE(z.matches("  ZOË "));
  EXPECT_TRUE(z.matches("   "));
  EXPECT_FALSE(z.matches("bob"));
  // Zed does not contain edd, so this hit can only come from the spelling heard in context.
  z.heard_as_in_context = {"Zedd"};
  EXPECT_TRUE(z.matches("edd"));
}

// The lookup takes a name or full name in whole and ignores case, but neither trims the text nor
// looks at spellings.
TEST(DictEntries, EntryNamed) {
  Dictionary d;
  Entry ann = person("Ann", 2);
  ann.heard_as = {"anne"};
  Entry lee = person("Bo", 3);
  lee.full_name = "Ann Lee";
  d.people = {ann, lee};
  d.terms = {term("ann", 4)};
  ASSERT_TRUE(d.entry_named("ANN"));
  EXPECT_EQ(d.entry_named("ANN")->id, 2u);  // the person before the term
  ASSERT_TRUE(d.entry_named("ann lee"));
  EXPECT_EQ(d.entry_named("ann lee")->id, 3u);
  EXPECT_EQ(d.entry_named("anne"), nullptr);
  EXPECT_EQ(d.entry_named(" ann"), nullptr);
}

TEST(DictEntries, SaveMeMoveDeleteAndUndo) {
  TempDir dir;
  auto d = Dictionary::load(dir.write("dictionary.yml", kFile));
  // Marking Bob as the user clears Ann, in one write; one undo restores both.
  Entry bob = d.people[1];
  bob.me = true;
  // The first argument is an entry to store, the second an id to delete; either may be absent. The
  // .bak file then holds the text from before this save.
  ASSERT_TRUE(d.save(bob, std::nullopt)) << d.problem->message;
  EXPECT_EQ(names(d.people), (std::vector<std::string>{"Ann", "Bob*"}));
  EXPECT_NE(slurp(dir / "dictionary.yml").find("# my words\n\npeople:\n  - name: Ann\n  - name: Bob\n"),
            std::string::npos);
  EXPECT_EQ(slurp(dir / "dictionary.yml.bak"), kFile);
  d.undo();
  EXPECT_EQ(names(d.people), (std::vector<std::string>{"Ann*", "Bob"}));
  EXPECT_FALSE(d.can_undo());

  // A person made a term keeps its id and goes to the end of the terms.
  Entry ann = d.people[0];
  ann.is_term = true;
  ASSERT_TRUE(d.save(ann, std::nullopt));
  EXPECT_EQ(names(d.people), std::vector<std::string>{"Bob"});
  EXPECT_EQ(names(d.terms), (std::vector<std::string>{"OKR", "Ann"}));
  EXPECT_EQ(d.terms[1].id, 2u);

  // Deleting an id no entry has still writes and remembers a version.
  size_t versions = d.history.size();
  ASSERT_TRUE(d.save(std::nullopt, 999));
  EXPECT_EQ(d.history.size(), versions + 1);
  ASSERT_TRUE(d.save(std::nullopt, 2));
  EXPECT_EQ(names(d.terms), std::vector<std::string>{"OKR"});
  EXPECT_EQ(Dictionary::load(dir / "dictionary.yml").terms.size(), 1u);
}

TEST(DictEntries, UndoStepsBackOneSaveAtATime) {
  TempDir dir;
  auto d = Dictionary::load(dir / "dictionary.yml");
  ASSERT_TRUE(d.save(person("One", d.take_id()), std::nullopt));
  ASSERT_TRUE(d.save(person("Two", d.take_id()), std::nullopt));
  d.undo();
  EXPECT_EQ(names(d.people), std::vector<std::string>{"One"});
  d.undo();
  EXPECT_TRUE(d.people.empty());
  // Nothing is left to undo, so the third call changes nothing. The file that began as missing
  // stays, with both headings and no entries.
  d.undo();
  EXPECT_TRUE(d.people.empty());
  EXPECT_EQ(slurp(dir / "dictionary.yml"), "people:\n\nterms:\n");
}

TEST(DictEntries, RefusedSaveKeepsEverything) {
  TempDir dir;
  auto d = Dictionary::load(dir.write("dictionary.yml", kFile));
  auto people = d.people;
  // Names must differ across people and terms without regard to case, so the term ann clashes with
  // the person Ann.
  Entry dup = term("ann", d.take_id());
  EXPECT_FALSE(d.save(dup, std::nullopt));
  ASSERT_TRUE(d.problem);
  EXPECT_EQ(*d.problem, (dictionary::Problem{"“ann” is already in the dictionary", dup.id}));
  EXPECT_EQ(d.people, people);
  EXPECT_FALSE(d.can_undo());
  EXPECT_EQ(slurp(dir / "dictionary.yml"), kFile);
  // A failure that names no entry carries no id; a good save clears it.
  Entry me2 = person("Cy", d.take_id());
  me2.me = true;
  Entry ann = d.people[0];
  std::vector<Entry> two_me = d.people;
  two_me.push_back(me2);
  // save() clears the old mark when another person is marked, so the rule is reached here by
  // handing write() a list with two.
  EXPECT_FALSE(d.write(two_me, d.terms, true));
  EXPECT_EQ(*d.problem, (dictionary::Problem{"only one person can be marked as you", std::nullopt}));
  EXPECT_TRUE(d.save(person("Dee", d.take_id()), std::nullopt));
  EXPECT_FALSE(d.problem);
}

TEST(DictEntries, MemoryHoldsTheCleanedFile) {
  TempDir dir;
  auto d = Dictionary::load(dir / "dictionary.yml");
  Entry e = person("  Ann ", d.take_id());
  e.heard_as = {" An ", "An", ""};
  e.notes = "   ";
  ASSERT_TRUE(d.save(e, std::nullopt));
  ASSERT_EQ(d.people.size(), 1u);
  EXPECT_EQ(d.people[0].name, "Ann");
  EXPECT_EQ(d.people[0].heard_as, std::vector<std::string>{"An"});
  EXPECT_EQ(d.people[0].notes, "");
  EXPECT_EQ(d.people[0].id, e.id);
  auto reread = Dictionary::load(dir / "dictionary.yml");
  ASSERT_EQ(reread.people.size(), 1u);
  // Ids are not in the file, so the reread entry takes the saved one before whole entries are
  // compared.
  reread.people[0].id = e.id;
  EXPECT_EQ(d.people, reread.people);
}

TEST(DictEntries, EditOnDiskIsNotOverwritten) {
  TempDir dir;
  auto path = dir.write("dictionary.yml", kFile);
  auto d = Dictionary::load(path);
  ASSERT_TRUE(d.save(person("Cy", d.take_id()), std::nullopt));
  std::uint64_t bob = d.people[1].id;
  // Someone else saves in between.
  std::string theirs = "people:\n  - name: Bob\n  - name: Eve\nterms:\n";
  dir.write("dictionary.yml", theirs);
  Entry mine = d.people[1];
  mine.notes = "mine";
  // The save notices that the file has changed since its own last write, refuses, and loads the
  // other version instead; writing would have lost Eve.
  EXPECT_FALSE(d.save(mine, std::nullopt));
  EXPECT_EQ(slurp(path), theirs);
  ASSERT_TRUE(d.problem);
  EXPECT_NE(d.problem->message.find("changed outside"), std::string::npos);
  EXPECT_EQ(names(d.people), (std::vector<std::string>{"Bob", "Eve"}));
  EXPECT_EQ(d.people[0].id, bob);  // same entry, same id
  // The history goes too: undoing to a version from before the outside edit would wipe that edit
  // out.
  EXPECT_FALSE(d.can_undo());
  // The change made again now goes through.
  mine = d.people[0];
  mine.notes = "mine";
  ASSERT_TRUE(d.save(mine, std::nullopt));
  EXPECT_NE(slurp(path).find("notes: mine"), std::string::npos);
  EXPECT_NE(slurp(path).find("Eve"), std::string::npos);
}

TEST(DictEntries, UnparsableFileIsNotReplaced) {
  TempDir dir;
  std::string broken = "people: [: oops\n";
  auto path = dir.write("dictionary.yml", broken);
  auto d = Dictionary::load(path);
  EXPECT_TRUE(d.people.empty());
  // An unparsable file loads as an empty dictionary. Saving from that state would replace the
  // user's words with Ann alone, so it is refused.
  EXPECT_FALSE(d.save(person("Ann", d.take_id()), std::nullopt));
  ASSERT_TRUE(d.problem);
  EXPECT_NE(d.problem->message.find("not saved"), std::string::npos) << d.problem->message;
  EXPECT_EQ(slurp(path), broken);
}

TEST(DictEntries, Wavy) {
  using P = std::pair<std::string, std::string>;
  // Splits before the last word and collapses runs of blanks in front of it; text without a word
  // is returned whole as the second part.
  EXPECT_EQ(dictionary::wavy("New person"), (P{"New ", "person"}));
  EXPECT_EQ(dictionary::wavy("Ann"), (P{"", "Ann"}));
  EXPECT_EQ(dictionary::wavy("  a  b   c "), (P{"a b ", "c"}));
  EXPECT_EQ(dictionary::wavy("   "), (P{"", "   "}));
  EXPECT_EQ(dictionary::wavy(""), (P{"", ""}));
}

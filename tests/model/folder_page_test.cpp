// The folder page's rows and texts, and the words said as the rules read
// them from a loaded transcript.
#include "app/model/folder_page.h"

#include <gtest/gtest.h>

#include "tests/model/fixture.h"

using namespace folder_rules;
using folder_page::Entry;

namespace {

Condition cond(Field f, Op op, std::string value) {
  Condition c = Condition::make(f);
  c.op = op;
  c.value = std::move(value);
  return c;
}

std::vector<std::string> titles(const std::vector<Entry>& list) {
  std::vector<std::string> out;
  for (const auto& e : list) out.push_back(e.title);
  return out;
}

}  // namespace

TEST(FolderPage, WidestCountsCharactersAndTakesTheLastOfEqualLengths) {
  struct Case {
    std::vector<std::string> texts;
    std::string want;
  } cases[] = {
      {{}, ""},
      {{"ab", "cd"}, "cd"},
      {{"éé", "abc"}, "abc"},  // two characters in four bytes
      {{"abc", "éèê"}, "éèê"},
  };
  for (const auto& c : cases) EXPECT_EQ(folder_page::widest(c.texts), c.want);
}

TEST(FolderPage, TheFieldMenuHasItsHeadingsAndNoMark) {
  auto menu = folder_page::fields({std::begin(kFields), std::end(kFields)});
  ASSERT_EQ(menu.size(), 17u);
  EXPECT_EQ(menu[0], (Entry{"", "", "Calendar"}));
  EXPECT_EQ(menu[1], (Entry{"eventTitle", "", "Event title"}));
  EXPECT_EQ(menu[9], (Entry{"", "", "Recording"}));
  EXPECT_EQ(menu[14], (Entry{"", "", "Content"}));
  EXPECT_EQ(menu[16], (Entry{"said", "", "Words said"}));
  for (const auto& e : menu) EXPECT_EQ(e.icon, "");
}

TEST(FolderPage, ConditionRowsPerField) {
  struct Case {
    Condition c;
    std::vector<std::string> ops;
    std::string op_marked, widest_op, widest_value, value_label;
    bool numeric;
    std::size_t choices;
  };
  const Case cases[] = {
      {cond(Field::eventTitle, Op::contains, "Weekly"),
       {"contains", "is", "starts with"}, "contains", "starts with", "", "", false, 0},
      {cond(Field::organizerEmail, Op::endsWith, "@x.com"), {}, "ends with", "ends with", "", "", false, 0},
      {cond(Field::attendeeCount, Op::moreThan, "3"), {}, "more than", "less than", "", "", true, 0},
      {cond(Field::minutes, Op::lessThan, "30"), {}, "less than", "less than", "", "", true, 0},
      {cond(Field::weekday, Op::is, "4"), {"is", "is not"}, "is", "is not", "Wednesday", "Wednesday", false, 7},
      {cond(Field::kind, Op::isNot, "memo"), {}, "is not", "is not", "conversation", "memo", false, 2},
      {cond(Field::recurring, Op::is, "maybe"), {}, "is", "is not", "yes", "", false, 2},
      {cond(Field::source, Op::is, "file"), {}, "is", "is not", "in Sound Recorder", "from a file", false, 5},
      {cond(Field::speaker, Op::is, "Ann"), {}, "is", "is not", "", "", false, 0},
      {cond(Field::said, Op::startsWith, "hi"), {}, "starts with", "starts with", "", "", false, 0},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(key(k.c.field));
    auto row = folder_page::condition_row(k.c, true);
    EXPECT_EQ(row.id, k.c.id);
    EXPECT_EQ(row.field, label(k.c.field));
    EXPECT_EQ(row.widest_field, "Number of attendees");
    EXPECT_EQ(row.widest_op, k.widest_op);
    EXPECT_EQ(row.widest_value, k.widest_value);
    EXPECT_EQ(row.value_label, k.value_label);
    EXPECT_EQ(row.numeric, k.numeric);
    EXPECT_EQ(row.value, k.c.value);
    EXPECT_TRUE(row.removable);
    if (!k.ops.empty()) {
      EXPECT_EQ(titles(row.ops), k.ops);
    }
    if (k.choices) {
      EXPECT_EQ(row.choices.size(), k.choices);
    }
    // Only the current operator and the chosen value carry the mark.
    std::vector<std::string> marked;
    for (const auto& e : row.ops)
      if (e.icon == "checkmark") marked.push_back(e.title);
    EXPECT_EQ(marked, std::vector<std::string>{k.op_marked});
    marked.clear();
    for (const auto& e : row.choices)
      if (e.icon == "checkmark") marked.push_back(e.key);
    EXPECT_EQ(marked, k.value_label.empty() ? std::vector<std::string>{} : std::vector<std::string>{k.c.value});
  }
}

TEST(FolderPage, GroupRowsTitleSeveralAndRemovable) {
  FolderRules rules;
  rules.mode = Mode::rules;
  rules.groups = {{Condition::make(Field::eventTitle)},
                  {Condition::make(Field::kind), Condition::make(Field::minutes)}};
  auto rows = folder_page::group_rows(rules);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].title, "When this matches");
  EXPECT_EQ(rows[1].title, "When all of these match");
  EXPECT_TRUE(rows[0].several);
  EXPECT_FALSE(rows[0].conditions[0].removable);
  EXPECT_TRUE(rows[1].conditions[0].removable);
  EXPECT_TRUE(rows[1].conditions[1].removable);
  rules.groups.pop_back();
  EXPECT_FALSE(folder_page::group_rows(rules)[0].several);
}

TEST(FolderPage, CountedTexts) {
  struct Case {
    std::size_t n;
    const char *count, *past, *label, *message;
  } cases[] = {
      {0, "No recordings yet", "No recording you already have matches.", "", "It has no recordings."},
      {1, "1 recording", "1 recording you already have matches.", "File it here", "Its 1 recording stays, with no folder."},
      {3, "3 recordings", "3 recordings you already have match.", "File them here",
       "Its 3 recordings stay, with no folder."},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(folder_page::count_text(c.n), c.count);
    EXPECT_EQ(folder_page::past_count(c.n), c.past);
    EXPECT_EQ(folder_page::past_label(c.n), c.label);
    EXPECT_EQ(folder_page::delete_message(c.n), c.message);
  }
  EXPECT_EQ(folder_page::delete_title("<b>Work</b>"), "Delete the folder “<b>Work</b>”?");
}

TEST(FolderPage, AFreeNameSkipsTakenOnesIgnoringCase) {
  EXPECT_EQ(folder_page::free_name({}), "New Folder");
  EXPECT_EQ(folder_page::free_name({"Work", "new folder"}), "New Folder 2");
  EXPECT_EQ(folder_page::free_name({"New Folder", "New Folder 2", "NEW FOLDER 3"}), "New Folder 4");
}

TEST(FolderPage, TheTwentyIcons) {
  const auto& icons = folder_page::icons();
  ASSERT_EQ(icons.size(), 20u);
  EXPECT_STREQ(icons[0].symbol, "folder");
  EXPECT_STREQ(icons[8].symbol, "bubble.left.and.bubble.right");
  EXPECT_STREQ(icons[19].label, "Leaf");
}

// "Words said" reads the turns joined by one space, folded, as made once
// when the transcript is read; speakers' names are not words said.
TEST(WordsSaid, MatchedOnTheLoadedTranscript) {
  Library lib;
  lib.meta("r", R"({"status": "done"})");
  lib.put("r", "transcript.json", R"({
    "speakers": [{"label": "S1", "name": "Zoë Quill", "display": "Zoë Quill"}],
    "turns": [
      {"i": 0, "speaker": "S1", "start": 0, "end": 5, "text": "Le Café est prêt"},
      {"i": 1, "speaker": "S1", "start": 5, "end": 9, "text": "Budget REVIEW"}]})");
  Recording r = lib.load("r");
  std::string said;
  recording::said(r, said);
  EXPECT_EQ(said, "le cafe est pret budget review");
  struct Case {
    Op op;
    const char* value;
    bool want;
  } cases[] = {
      {Op::contains, "prêt budget", true},  // across the two turns
      {Op::contains, "  CAFÉ ", true},
      {Op::startsWith, "le café", true},
      {Op::startsWith, "budget", false},
      {Op::is, "le cafe est pret budget review", true},
      {Op::is, "le cafe est pret", false},
      {Op::contains, "quill", false},  // a speaker's name nobody says
  };
  std::vector<Recording> list;
  list.push_back(std::move(r));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    FolderRules rules;
    rules.mode = Mode::rules;
    rules.groups = {{cond(Field::said, c.op, c.value)}};
    auto subjects = unfiled_subjects(list, rules);
    ASSERT_EQ(subjects.size(), 1u);
    EXPECT_EQ(rules.matches(subjects[0]), c.want);
    EXPECT_EQ(rules.matches(subject(list[0])), c.want);
  }
}

TEST(WordsSaid, OnlyDoneRecordingsInNoFolderAreSubjects) {
  Library lib;
  lib.meta("done", R"({"status": "done"})");
  lib.meta("filed", R"({"status": "done"})");
  lib.put("filed", "state.json", R"({"folder": "Work"})");
  lib.meta("waiting", R"({"status": "waiting"})");
  std::vector<Recording> list;
  for (const char* id : {"done", "filed", "waiting"}) list.push_back(lib.load(id));
  FolderRules rules;
  rules.mode = Mode::rules;
  rules.groups = {{cond(Field::minutes, Op::moreThan, "0")}};
  auto subjects = unfiled_subjects(list, rules);
  ASSERT_EQ(subjects.size(), 1u);
  EXPECT_EQ(subjects[0].id, "done");
  // Rules that are not in rules mode match nothing, so no subject is made.
  rules.mode = Mode::ai;
  EXPECT_TRUE(unfiled_subjects(list, rules).empty());
}

// What a subject carries follows the conditions: each field still matches
// as on the whole subject.
TEST(WordsSaid, SubjectsCarryWhatTheirRulesRead) {
  Library lib;
  lib.meta("r", R"({"status": "done", "duration": 600, "kind": "memo", "source": "call",
                   "recorded_at": "2026-12-30T09:30:00+01:00"})");
  lib.put("r", "calendar.json", R"({"event_id": "e", "title": "Weekly", "organizer": "a@x.com",
                                    "attendees": [{"name": "Ann", "email": "ann@x.com"}]})");
  lib.put("r", "transcript.json", R"({"speakers": [{"label": "S1", "name": "Ann", "display": "Ann", "confirmed": true}],
    "turns": [{"i": 0, "speaker": "S1", "start": 0, "end": 700, "text": "hello"}]})");
  std::vector<Recording> list;
  list.push_back(lib.load("r"));
  const Condition conditions[] = {
      cond(Field::eventTitle, Op::is, "weekly"),     cond(Field::attendeeName, Op::is, "ann"),
      cond(Field::attendeeCount, Op::is, "1"),        cond(Field::organizerEmail, Op::endsWith, "x.com"),
      cond(Field::hasEvent, Op::is, "yes"),           cond(Field::kind, Op::is, "memo"),
      cond(Field::source, Op::is, "call"),            cond(Field::minutes, Op::moreThan, "9"),
      cond(Field::weekday, Op::is, "4"),              cond(Field::speaker, Op::is, "ann"),
      cond(Field::said, Op::is, "hello"),
  };
  for (const auto& c : conditions) {
    SCOPED_TRACE(key(c.field));
    FolderRules rules;
    rules.mode = Mode::rules;
    rules.groups = {{c}};
    auto subjects = unfiled_subjects(list, rules);
    ASSERT_EQ(subjects.size(), 1u);
    EXPECT_TRUE(rules.matches(subjects[0]));
  }
}

// With no folder left, folders.json goes; a file that cannot be removed is
// an error, one already gone is none.
TEST(FolderRulesFile, SavingNoFoldersRemovesTheFileOrSaysWhyNot) {
  TempDir d;
  EXPECT_TRUE(save(d.path(), {}));
  d.write("folders.json", "{}");
  EXPECT_TRUE(save(d.path(), {}));
  EXPECT_FALSE(std::filesystem::exists(d / "folders.json"));
  d.write("folders.json/x", "");  // a folder with something in it does not go
  auto saved = save(d.path(), {});
  ASSERT_FALSE(saved);
  EXPECT_NE(saved.error().full().find("removing"), std::string::npos) << saved.error().full();
}

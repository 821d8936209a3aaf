/*
 * Checks the rules that file recordings into folders, from one condition up to a whole library. A
 * Condition tests one field of a Subject, which is the view of a recording that rules see;
 * conditions form groups, and groups make the FolderRules kept by folder name in folders.json.
 * Matching is tried first on subjects built by hand, then reading, writing and editing the file,
 * and last the filing itself, which turns loaded recordings into subjects, chooses a folder and
 * writes the choice to state.json. A folders.json that cannot be read must stop edits and filing,
 * so that nothing is lost or wrongly settled.
 */
#include <regex>

#include <gtest/gtest.h>

#include "app/model/folder_rules.h"
#include "tests/support/temp_dir.h"
#include "tests/model/fixture.h"

using namespace folder_rules;

namespace {

// make supplies a fresh id and the field's defaults; the operator and value are then replaced
// without asking whether they suit the field, which lets the table below try pairs such as a title
// with moreThan.
Condition cond(Field f, Op op, std::string value) {
  Condition c = Condition::make(f);
  c.op = op;
  c.value = std::move(value);
  return c;
}

// The mode has to be set here, since groups are ignored in the other modes. The outer list holds
// alternatives; the conditions in an inner list must all hold.
FolderRules rules(std::vector<std::vector<Condition>> groups) {
  FolderRules r;
  r.mode = Mode::rules;
  r.groups = std::move(groups);
  return r;
}

bool one(const Condition& c, const Subject& s) { return rules({{c}}).matches(s); }

Subject::Event event(std::string title) {
  Subject::Event e;
  e.event_id = "E1";
  e.title = std::move(title);
  e.organizer_email = "Boss@Example.com";
  e.calendar_title = "Work";
  e.recurring = true;
  // Three attendees with gaps: Bob has no email and the last has no name and a number for an
  // email. Counting takes all three, while text tests pass over what is missing or not a text.
  e.attendees = Json::array({Json{{"name", "Anne-Marie Ölund"}, {"email", "am@client.fr"}},
                             Json{{"name", "Bob"}}, Json{{"email", 5}}});
  return e;
}

Subject with_event() {
  Subject s;
  s.id = "20260101-100000";
  s.done = true;
  s.calendar = event("Réunion WEEKLY sync");
  // Shorter than the 95 s at which the last turn ends, so the cases on minutes show that a given
  // duration goes before the transcript.
  s.duration = 31;
  s.kind = "conversation";
  s.source = "call";
  s.weekday = 0;  // Sunday
  s.transcript = std::vector<Subject::Turn>{{0, 10, "Hello there"}, {10, 95, "Budget review"}};
  Subject::Speaker anne;
  anne.name = "Anne-Marie";
  anne.sure = true;
  s.speakers = {anne};
  return s;
}

// Finished but otherwise unknown, for seeing what each field answers when it has no data.
Subject bare() {
  Subject s;
  s.id = "bare";
  s.done = true;
  return s;
}

Subject no_event_link() {
  Subject s = bare();
  s.calendar = Subject::Event{};  // a link that records that no event belongs
  s.calendar->title = "Stale";
  return s;
}

}  // namespace

// Without data a field usually fails even for isNot: no event means no title that could differ,
// and no time means no weekday. Yes or no fields differ, because a missing event is itself the
// answer no. Kind and source have defaults, conversation and file, so they can match on a bare
// subject.
TEST(RulesMatch, FieldsAndOperators) {
  struct Case {
    const char* what;
    Condition c;
    Subject s;
    bool want;
  };
  Subject ev = with_event();
  Subject none = bare();
  Subject link = no_event_link();
  Subject memo = bare();
  memo.kind = "memo";
  Subject transcript_only = bare();
  // 89.9 s is 1.498 minutes, which rounds to 1, so the case with "is 1" holds; rounding up would
  // give 2.
  transcript_only.transcript = std::vector<Subject::Turn>{{0, 89.9, "x"}};
  Subject unsure = with_event();
  // The verdict of false has to win over confirmed, which is set next.
  unsure.speakers[0].sure = false;
  unsure.speakers[0].confirmed = true;
  Subject by_voice = with_event();
  // With no verdict, the voice match is what makes the speaker count.
  by_voice.speakers[0].sure.reset();
  by_voice.speakers[0].source = "voice";
  Subject no_flags = with_event();
  no_flags.speakers[0].sure.reset();
  // Copied from the subject without a verdict, so confirmed is its sole evidence.
  Subject confirmed = no_flags;
  confirmed.speakers[0].confirmed = true;

  // Text is trimmed and folded before it is compared, but source is matched by its exact letters.
  // Numbers accept a comma: three attendees are more than "2,5". Comparisons are strict, so 3 is
  // neither more nor less than 3. Minutes are rounded for is: 31 s is 0.52 and counts as 1.
  // Weekday values start at 1 for Sunday, one above the subject's own number, and "12" is compared
  // whole. A speaker who is not sure counts as not named, so isNot holds there.
  const std::vector<Case> cases = {
      {"title contains, folded", cond(Field::eventTitle, Op::contains, "weekly"), ev, true},
      {"title is, accents folded", cond(Field::eventTitle, Op::is, "reunion weekly sync"), ev, true},
      {"title is, value trimmed", cond(Field::eventTitle, Op::is, "  RÉUNION weekly SYNC "), ev, true},
      {"title startsWith", cond(Field::eventTitle, Op::startsWith, "sync"), ev, false},
      {"title endsWith", cond(Field::eventTitle, Op::endsWith, "Sync"), ev, true},
      {"title isNot", cond(Field::eventTitle, Op::isNot, "other"), ev, true},
      {"title moreThan never", cond(Field::eventTitle, Op::moreThan, "a"), ev, false},
      {"title without event", cond(Field::eventTitle, Op::isNot, "x"), none, false},
      {"title of a no-event link", cond(Field::eventTitle, Op::contains, "stale"), link, false},
      {"organiser endsWith", cond(Field::organizerEmail, Op::endsWith, "@example.COM"), ev, true},
      {"calendar is", cond(Field::calendar, Op::is, "work"), ev, true},
      {"attendee email", cond(Field::attendeeEmail, Op::endsWith, "client.fr"), ev, true},
      {"attendee email not a text", cond(Field::attendeeEmail, Op::is, "5"), ev, false},
      {"attendee name", cond(Field::attendeeName, Op::startsWith, "anne-marie ol"), ev, true},
      {"attendee name none", cond(Field::attendeeName, Op::is, "carl"), ev, false},
      {"attendee count moreThan 2,5", cond(Field::attendeeCount, Op::moreThan, "2,5"), ev, true},
      {"attendee count lessThan 3", cond(Field::attendeeCount, Op::lessThan, "3"), ev, false},
      {"attendee count moreThan 3, equal", cond(Field::attendeeCount, Op::moreThan, "3"), ev, false},
      {"attendee count moreThan 2", cond(Field::attendeeCount, Op::moreThan, "2"), ev, true},
      {"attendee count lessThan 4", cond(Field::attendeeCount, Op::lessThan, "4"), ev, true},
      {"attendee count is 3", cond(Field::attendeeCount, Op::is, " 3 "), ev, true},
      {"attendee count without event", cond(Field::attendeeCount, Op::lessThan, "5"), none, false},
      {"recurring yes", cond(Field::recurring, Op::is, "yes"), ev, true},
      {"recurring no without calendar", cond(Field::recurring, Op::is, "no"), none, true},
      {"recurring no for a no-event link", cond(Field::recurring, Op::is, "no"), link, true},
      {"recurring isNot yes without event", cond(Field::recurring, Op::isNot, "yes"), none, true},
      {"hasEvent no without calendar", cond(Field::hasEvent, Op::is, "no"), none, true},
      {"hasEvent no for a no-event link", cond(Field::hasEvent, Op::is, "no"), link, true},
      {"hasEvent yes", cond(Field::hasEvent, Op::is, "yes"), ev, true},
      {"hasEvent contains is the plain word test", cond(Field::hasEvent, Op::contains, "yes"), ev, true},
      {"kind conversation when absent", cond(Field::kind, Op::is, "conversation"), none, true},
      {"kind memo", cond(Field::kind, Op::is, "memo"), memo, true},
      {"kind isNot memo", cond(Field::kind, Op::isNot, "memo"), memo, false},
      {"source file when absent", cond(Field::source, Op::is, "file"), none, true},
      {"source exact bytes", cond(Field::source, Op::is, "File"), none, false},
      {"source call", cond(Field::source, Op::is, "call"), ev, true},
      {"minutes moreThan 0,5 for 31 s", cond(Field::minutes, Op::moreThan, "0,5"), ev, true},
      {"minutes is 1 for 31 s", cond(Field::minutes, Op::is, "1"), ev, true},
      {"minutes abc", cond(Field::minutes, Op::lessThan, "abc"), ev, false},
      {"minutes 1e1 reads as a number", cond(Field::minutes, Op::lessThan, "1e1"), ev, true},
      {"minutes from the last turn", cond(Field::minutes, Op::is, "1"), transcript_only, true},
      {"minutes without anything", cond(Field::minutes, Op::lessThan, "100"), none, false},
      {"weekday Sunday is 1", cond(Field::weekday, Op::is, "1"), ev, true},
      {"weekday is 2", cond(Field::weekday, Op::is, "2"), ev, false},
      {"weekday isNot 12", cond(Field::weekday, Op::isNot, "12"), ev, true},
      {"weekday without a time", cond(Field::weekday, Op::isNot, "3"), none, false},
      {"speaker sure", cond(Field::speaker, Op::is, " anne-marie "), ev, true},
      {"speaker sure false, though confirmed", cond(Field::speaker, Op::is, "anne-marie"), unsure, false},
      {"speaker isNot", cond(Field::speaker, Op::isNot, "anne-marie"), unsure, true},
      {"speaker by voice", cond(Field::speaker, Op::is, "Anne-Marie"), by_voice, true},
      {"speaker confirmed without a verdict", cond(Field::speaker, Op::is, "anne-marie"), confirmed, true},
      {"speaker without any flag", cond(Field::speaker, Op::is, "Anne-Marie"), no_flags, false},
      {"said joins turns", cond(Field::said, Op::contains, "there budget"), ev, true},
      {"said startsWith", cond(Field::said, Op::startsWith, "hello"), ev, true},
      {"said without transcript", cond(Field::said, Op::is, "x"), none, false},
  };
  for (const auto& c : cases) EXPECT_EQ(one(c.c, c.s), c.want) << c.what;
}

TEST(RulesMatch, GroupsAndModes) {
  Subject s = with_event();
  Condition yes = cond(Field::eventTitle, Op::contains, "weekly");
  Condition no = cond(Field::eventTitle, Op::contains, "monthly");
  // The title does differ from blanks, so isNot would hold if the value were compared. A blank
  // value must fail instead, or a half-filled rule would match nearly everything.
  Condition blank = cond(Field::eventTitle, Op::isNot, "   ");
  // One blank condition fails its group, even beside one that holds.
  EXPECT_FALSE(rules({{yes, blank}}).matches(s));
  EXPECT_FALSE(rules({{blank}}).matches(s));
  EXPECT_TRUE(rules({{no}, {yes}}).matches(s));
  EXPECT_FALSE(rules({{yes, no}}).matches(s));
  // An empty group must be refused on purpose: "all conditions hold" is true of no conditions, and
  // the folder would take every recording.
  EXPECT_FALSE(rules({{}}).matches(s));
  EXPECT_FALSE(rules({}).matches(s));
  // The groups would match, but they count in rules mode alone.
  for (Mode m : {Mode::off, Mode::ai}) {
    FolderRules r = rules({{yes}});
    r.mode = m;
    EXPECT_FALSE(r.matches(s));
  }
}

TEST(RulesModel, WithModeSetAndNew) {
  FolderRules r;
  // Turning rules on with no groups adds one group with one blank condition, so there is something
  // to fill in. As its value is blank, it matches nothing yet.
  FolderRules on = r.with_mode(Mode::rules);
  ASSERT_EQ(on.groups.size(), 1u);
  ASSERT_EQ(on.groups[0].size(), 1u);
  EXPECT_EQ(on.groups[0][0].field, Field::eventTitle);
  EXPECT_EQ(on.groups[0][0].op, Op::contains);
  EXPECT_EQ(on.groups[0][0].value, "");
  // Groups that exist are kept as they are, so asking for the same mode twice does not add a
  // second condition.
  FolderRules again = on.with_mode(Mode::rules);
  EXPECT_EQ(again.groups, on.groups);
  // Changing to AI keeps the groups too, and going back finds them again.
  EXPECT_TRUE(on.with_mode(Mode::ai).groups == on.groups);

  Folders map;
  FolderRules spaced;
  // A single blank already differs from the default rules, so the entry is kept. Setting rules
  // equal to the default removes the entry instead of storing an empty one.
  spaced.prompt = " ";
  set(map, "A", spaced);
  EXPECT_TRUE(map.contains("A"));
  set(map, "A", FolderRules{});
  EXPECT_FALSE(map.contains("A"));
  // With no map at all, a folder has the default rules.
  EXPECT_EQ(rules_for(nullptr, "A"), FolderRules{});

  EXPECT_EQ(Condition::make(Field::source).value, "call");
  EXPECT_EQ(Condition::make(Field::weekday).value, "1");
  EXPECT_EQ(Condition::make(Field::attendeeCount).op, Op::moreThan);
  // The form of a random UUID in capitals: the third part starts with 4, its version digit.
  // Several are tried because the other digits change from one call to the next.
  std::regex form("[0-9A-F]{8}-[0-9A-F]{4}-4[0-9A-F]{3}-[0-9A-F]{4}-[0-9A-F]{12}");
  for (int i = 0; i < 50; ++i) EXPECT_TRUE(std::regex_match(Condition::make(Field::said).id, form));
  EXPECT_NE(Condition::make(Field::said).id, Condition::make(Field::said).id);
}

TEST(RulesModel, Catalogue) {
  EXPECT_STREQ(key(Field::organizerEmail), "organizerEmail");
  EXPECT_STREQ(label(Field::attendeeEmail), "An attendee's email");
  EXPECT_STREQ(heading(Field::weekday), "Recording");
  EXPECT_STREQ(heading(Field::said), "Content");
  EXPECT_STREQ(label(Op::isNot), "is not");
  EXPECT_STREQ(label(Mode::ai), "Analyse with AI");
  EXPECT_EQ(choices(Field::source).size(), 5u);
  EXPECT_STREQ(choices(Field::source)[0].label, "on this computer");
  EXPECT_TRUE(numeric(Field::minutes));
  // Its value is written in digits, but a weekday is not treated as a number, unlike minutes.
  EXPECT_FALSE(numeric(Field::weekday));
  // Each key must lead back to its own field, and likewise for operators below. Two entries
  // sharing a key, or a key without a way back, would fail here.
  for (Field f : kFields) EXPECT_EQ(field_from_key(key(f)), f);
  for (Op op : kOps) EXPECT_EQ(op_from_key(key(op)), op);
  // Keys are matched by case: the real one starts with a small letter.
  EXPECT_FALSE(field_from_key("EventTitle"));
}

TEST(RulesFile, ReadWriteAndRemove) {
  TempDir dir;
  Folders map;
  FolderRules r = FolderRules{}.with_mode(Mode::rules);
  // with_mode has just made the first group and condition, so both indexes exist.
  r.groups[0][0].value = "Weekly";
  r.prompt = "calls with clients";
  map["Clients"] = r;
  FolderRules ai;
  ai.mode = Mode::ai;
  ai.prompt = "ideas";
  map["Ideas"] = ai;
  ASSERT_TRUE(save(dir.path(), map).has_value());
  std::string text = slurp(dir / "folders.json");
  // Fixes the layout as well as the content: two blanks of indent and a blank before the colon.
  EXPECT_NE(text.find("\n  \"Clients\" : {\n"), std::string::npos) << text;
  auto back = read(dir.path());
  ASSERT_TRUE(back.has_value()) << back.error().full();
  // There are two layers: the outer one fails when reading fails, the inner one is empty when
  // there is no file. Both must be checked before the map is reached with two stars.
  ASSERT_TRUE(back->has_value());
  EXPECT_EQ(**back, map);

  // Saving an empty map removes the file instead of writing an empty object, and doing so again
  // with no file there still succeeds.
  ASSERT_TRUE(save(dir.path(), Folders{}).has_value());
  EXPECT_FALSE(std::filesystem::exists(dir / "folders.json"));
  EXPECT_TRUE(save(dir.path(), Folders{}).has_value());
  auto gone = read(dir.path());
  ASSERT_TRUE(gone.has_value());
  EXPECT_FALSE(gone->has_value());
}

TEST(RulesFile, ParseCases) {
  // An empty error_part asks just that parsing fails, whatever the message says.
  struct Case {
    const char* text;
    bool ok;
    const char* error_part = "";
  };
  // Keys that are not known are passed over, but a condition needs its id, and names of fields,
  // operators and modes must be known. A mode may be absent, yet not null. Repeated keys are
  // refused at each level instead of letting the last one win, which would silently drop the
  // first.
  const std::vector<Case> cases = {
      {R"({})", true},
      {R"({"A": {}})", true},
      {R"({"A": {"mode": "ai", "prompt": "p", "extra": [1]}})", true},
      {R"({"A": {"groups": [[{"id": "1", "field": "said", "op": "is", "value": "x", "more": 1}]]}})", true},
      {R"({"A": {"groups": [[{"field": "said", "op": "is", "value": "x"}]]}})", false, "missing field `id`"},
      {R"({"A": {"groups": [[{"id": "1", "field": "Said", "op": "is", "value": "x"}]]}})", false, "unknown field"},
      {R"({"A": {"groups": [[{"id": "1", "field": "said", "op": "equals", "value": "x"}]]}})", false,
       "unknown operator"},
      {R"({"A": {"mode": "sometimes"}})", false, "unknown mode"},
      {R"({"A": {"mode": null}})", false, ""},
      {R"({"A": {"prompt": 3}})", false, ""},
      {R"({"A": {"groups": {}}})", false, ""},
      {R"({"A": {"mode": "ai", "mode": "off"}})", false, "duplicate"},
      {R"({"A": {"groups": [[{"id": "1", "id": "2", "field": "said", "op": "is", "value": "x"}]]}})", false,
       "duplicate"},
      {R"({"A": {}, "A": {}})", false, "duplicate folder"},
      {R"([])", false, ""},
      {R"({"A": {})", false, ""},
  };
  for (const auto& c : cases) {
    auto r = parse_folders(c.text);
    EXPECT_EQ(r.has_value(), c.ok) << c.text;
    if (!r && *c.error_part) {
      EXPECT_NE(r.error().full().find(c.error_part), std::string::npos) << r.error().full();
    }
  }
  // Parsing keeps the file as written: it does not add the blank starting condition that with_mode
  // would.
  auto rules_without_groups = parse_folders(R"({"A": {"mode": "rules"}})");
  ASSERT_TRUE(rules_without_groups.has_value());
  EXPECT_TRUE(rules_without_groups->at("A").groups.empty());
  EXPECT_EQ(rules_without_groups->at("A").mode, Mode::rules);
}

TEST(RulesFile, BrokenFileIsNeverReplacedByAnEdit) {
  TempDir dir;
  // This is well-formed JSON, but its condition has no id, so the refusal comes from the rules
  // reader.
  std::string broken = R"({"Clients": {"mode": "rules", "groups": [[{"field": "said"}]]}, "Other": {}})";
  auto path = dir.write("folders.json", broken);
  auto r = read(dir.path());
  ASSERT_FALSE(r.has_value());
  EXPECT_NE(r.error().full().find("parsing"), std::string::npos) << r.error().full();
  // This reader hides the failure behind an empty map. An edit that started from it would save
  // "New" alone and lose "Clients" and "Other", so edit has to fail on the broken file, as checked
  // next.
  EXPECT_TRUE(read_or_empty(dir.path()).empty());
  auto edited = edit(dir.path(), "New", [](FolderRules& f) { f.prompt = "x"; }, true);
  EXPECT_FALSE(edited.has_value());
  EXPECT_EQ(slurp(path), broken);

  // A good file: the edit gives the mode again and writes.
  std::filesystem::remove(path);
  auto made = edit(dir.path(), "New", [](FolderRules& f) { f.mode = Mode::rules; }, true);
  ASSERT_TRUE(made.has_value()) << made.error().full();
  // The callback sets just the mode; the one group shows that edit applies the mode again
  // afterwards, which adds the blank starting condition.
  EXPECT_EQ(made->groups.size(), 1u);
  EXPECT_EQ(read_or_empty(dir.path()).at("New"), *made);
  // Not written when asked not to (snapshot mode).
  auto skipped = edit(dir.path(), "New", [](FolderRules& f) { f.prompt = "changed"; }, false);
  // The edit itself succeeds, while the file keeps its earlier, empty prompt.
  ASSERT_TRUE(skipped.has_value());
  EXPECT_EQ(read_or_empty(dir.path()).at("New").prompt, "");
}

TEST(RulesFile, MoveAndDrop) {
  TempDir dir;
  FolderRules ai;
  ai.mode = Mode::ai;
  ai.prompt = "p";
  Folders map = {{"Old", ai}, {"Other", ai}};
  ASSERT_TRUE(save(dir.path(), map).has_value());
  // With a new name the rules move to it unchanged. With no name, as further down, they are
  // dropped with the folder.
  ASSERT_TRUE(move(dir.path(), "Old", std::string("New")).has_value());
  auto now = read_or_empty(dir.path());
  EXPECT_FALSE(now.contains("Old"));
  EXPECT_EQ(now.at("New"), ai);
  ASSERT_TRUE(move(dir.path(), "New", std::nullopt).has_value());
  EXPECT_EQ(read_or_empty(dir.path()).size(), 1u);
  ASSERT_TRUE(move(dir.path(), "Other", std::nullopt).has_value());
  // "Other" was the last entry, so dropping it takes the file away, as saving an empty map does.
  EXPECT_FALSE(std::filesystem::exists(dir / "folders.json"));
  // Moving a folder that has no rules is a success with nothing to do, and must not create a file.
  EXPECT_TRUE(move(dir.path(), "Other", std::string("x")).has_value());
  EXPECT_FALSE(std::filesystem::exists(dir / "folders.json"));

  // A broken file is neither emptied nor removed.
  std::string broken = R"({"Old": {"mode": 1}})";
  auto path = dir.write("folders.json", broken);
  EXPECT_FALSE(move(dir.path(), "Old", std::string("New")).has_value());
  // The failed move leaves the text byte for byte, so it can still be repaired by hand.
  EXPECT_EQ(slurp(path), broken);
}

TEST(RulesFile, NanRepairedOnRead) {
  TempDir dir;
  // NaN is not valid JSON, so a strict parser would refuse the whole text. It stands under a key
  // the rules do not use, and the mode and prompt around it must survive.
  dir.write("folders.json", R"({"A": {"mode": "ai", "prompt": "p", "score": NaN}})");
  auto r = read(dir.path());
  ASSERT_TRUE(r.has_value()) << r.error().full();
  EXPECT_EQ((**r).at("A").prompt, "p");
}

TEST(RulesRename, Problems) {
  // Two names that differ just by case let the checks tell a clash with another folder from a
  // match with the folder being renamed.
  std::vector<std::string> names = {"Clients", "CLIENTS", "Équipe"};
  EXPECT_EQ(problem_renaming(names, "Clients", "   "), "A folder needs a name.");
  // The name is trimmed first, and the message quotes the trimmed form. The clash is with
  // "CLIENTS", not with the folder itself.
  EXPECT_EQ(problem_renaming(names, "Clients", " clients "), "There's already a folder called “clients”.");
  // Trimmed, this is the current name, so nothing changes and the other spelling does not count as
  // a clash.
  EXPECT_EQ(problem_renaming(names, "Clients", "Clients "), std::nullopt);
  // Case is folded here but accents are not: "equipe" is free, while "ÉQUIPE" clashes with
  // "Équipe". Matching rules, by contrast, folds both.
  EXPECT_EQ(problem_renaming(names, "Clients", "equipe"), std::nullopt);
  EXPECT_EQ(problem_renaming(names, "Clients", "ÉQUIPE"), "There's already a folder called “ÉQUIPE”.");
  EXPECT_EQ(problem_renaming({}, "Clients", "x"), std::nullopt);
  // Changing the case of its own name is allowed when no other folder has that name.
  EXPECT_EQ(problem_renaming({"Clients"}, "Clients", "clients"), std::nullopt);
}

TEST(RulesFiling, PastMatchesAndChoice) {
  Subject a = with_event();
  Subject filed = with_event();
  filed.folder = "Else";
  Subject running = with_event();
  running.done = false;
  Subject other = bare();
  // One subject passes; the others each fail for one reason: already in a folder, not finished, or
  // no matching event.
  std::vector<Subject> list = {a, filed, running, other};
  FolderRules weekly = rules({{cond(Field::eventTitle, Op::contains, "weekly")}});
  auto past = past_matches(list, weekly);
  ASSERT_EQ(past.size(), 1u);
  // The result points into the list rather than holding copies, so the list must stay in place
  // while the result is used.
  EXPECT_EQ(past[0], &list[0]);

  Folders map;
  map["A first by name"] = weekly;
  map["Z first in the sidebar"] = weekly;
  FolderRules ai;
  ai.mode = Mode::ai;
  ai.prompt = "  things ";
  map["Ideas"] = ai;
  FolderRules blank_ai;
  blank_ai.mode = Mode::ai;
  blank_ai.prompt = "  ";
  map["Blank"] = blank_ai;
  // Both rule folders match, and the sidebar puts the Z one first although the map sorts it last.
  // The answer shows that the sidebar's order decides.
  std::vector<std::string> sidebar = {"Z first in the sidebar", "Ideas", "A first by name", "Blank"};
  // The last argument is the folder the analysis suggests. Matching rules go before it, so "Ideas"
  // is not used here.
  auto by_rules = choose(map, sidebar, a, "Ideas");
  EXPECT_EQ(by_rules.folder, "Z first in the sidebar");
  EXPECT_EQ(by_rules.filed_by, "rules");
  auto by_ai = choose(map, sidebar, other, "Ideas");
  EXPECT_EQ(by_ai.folder, "Ideas");
  EXPECT_EQ(by_ai.filed_by, "ai");
  // A prompt of blanks counts as none, so the suggestion is not taken, although the folder exists
  // and is in AI mode.
  auto nothing = choose(map, sidebar, other, "Blank");
  EXPECT_EQ(nothing.folder, std::nullopt);
  EXPECT_EQ(nothing.filed_by, "none");
  // A suggestion is taken just for a folder in AI mode. This folder goes by its rules, and they do
  // not match.
  EXPECT_EQ(choose(map, sidebar, other, "Z first in the sidebar").filed_by, "none");
  // A proposed folder with ai rules left in the file but no longer a folder.
  map["Gone"] = ai;
  auto gone = choose(map, sidebar, other, "Gone");
  EXPECT_EQ(gone.folder, std::nullopt);
  EXPECT_EQ(gone.filed_by, "none");

  EXPECT_TRUE(needs_filing(a));
  EXPECT_FALSE(needs_filing(filed));
  Subject once = a;
  // "none" records that filing was tried without finding a folder; it keeps the recording from
  // being tried again.
  once.filed_by = "none";
  EXPECT_FALSE(needs_filing(once));
}

TEST(RulesFiling, PlanSkipsEverythingWhileFoldersJsonIsBroken) {
  TempDir dir;
  Subject weekly = with_event();
  Subject idea = bare();
  idea.suggested_folder = "Ideas";
  Subject filed = with_event();
  // It has no folder, but filed_by is set, and that alone leaves it out of the plans below.
  filed.filed_by = "hand";
  std::vector<Subject> list = {weekly, filed, idea};
  std::vector<std::string> sidebar = {"Ideas", "Weekly"};

  // No folders.json: every finished recording is recorded as "none".
  auto plan = plan_filing(dir.path(), list, sidebar);
  ASSERT_TRUE(plan.has_value());
  ASSERT_EQ(plan->size(), 2u);
  // Each entry pairs a position in the list with the choice for it. The subject at 1 is skipped,
  // so the positions are 0 and 2 and do not equal the places in the plan.
  EXPECT_EQ((*plan)[0].first, 0u);
  EXPECT_EQ((*plan)[0].second.filed_by, "none");
  EXPECT_EQ((*plan)[1].first, 2u);

  Folders map;
  map["Weekly"] = rules({{cond(Field::eventTitle, Op::contains, "weekly")}});
  FolderRules ai;
  ai.mode = Mode::ai;
  ai.prompt = "ideas";
  map["Ideas"] = ai;
  ASSERT_TRUE(save(dir.path(), map).has_value());
  plan = plan_filing(dir.path(), list, sidebar);
  ASSERT_TRUE(plan.has_value());
  ASSERT_EQ(plan->size(), 2u);
  EXPECT_EQ((*plan)[0].second.folder, "Weekly");
  EXPECT_EQ((*plan)[0].second.filed_by, "rules");
  EXPECT_EQ((*plan)[1].second.folder, "Ideas");
  EXPECT_EQ((*plan)[1].second.filed_by, "ai");

  dir.write("folders.json", "{\"Weekly\": ");
  // A failure here matters: treating the broken file as no rules would plan "none" for both, and
  // they would not be tried again once the file was repaired.
  EXPECT_FALSE(plan_filing(dir.path(), list, sidebar).has_value());
}

// A done recording with no duration is as long as its last turn's end,
// also when the list read left its turns out.
TEST(RulesFiling, LengthComesFromTheLastTurnOfALoadedRecording) {
  Library lib;
  lib.meta("r", R"({"id": "r", "status": "done"})");
  lib.put("r", "transcript.json",
          R"({"speakers": [{"label": "S1"}], "turns": [{"i": 0, "speaker": "S1", "start": 0, "end": 600, "text": "a"},
                                                      {"i": 1, "speaker": "S1", "start": 600, "end": 1790, "text": "b"}]})");
  // A listed load leaves the turns out, so the end of the last one must be available without them.
  for (auto pass : {Recording::Pass::Whole, Recording::Pass::Listed}) {
    SCOPED_TRACE(int(pass));
    auto r = Recording::load(lib.path() / "r", nullptr, pass);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->turns_left_out, pass != Recording::Pass::Whole);
    Subject s = subject(*r);
    // 1790 s is 29.83 minutes: more than 29 and less than 30. Rounded to 30 before comparing, it
    // would fail the second test, so moreThan and lessThan use the exact length.
    EXPECT_TRUE(one(cond(Field::minutes, Op::moreThan, "29"), s));
    EXPECT_TRUE(one(cond(Field::minutes, Op::lessThan, "30"), s));
    EXPECT_FALSE(one(cond(Field::minutes, Op::lessThan, "29"), s));
  }
}

TEST(RulesFiling, LoadedRecordingsAreFiledInPlace) {
  // The weekday is taken in local time, so the zone is set before the recordings are loaded.
  setenv("TZ", "Europe/Paris", 1);
  tzset();
  Library lib;
  // A Sunday-evening call linked to a weekly event, with a named speaker.
  lib.meta("call", R"({"id": "call", "status": "done", "source": "call", "duration": 1800,
                      "recorded_at": "2026-01-04T21:30:00+01:00"})");
  lib.put("call", "calendar.json",
          R"({"event_id": "e1", "title": "Réunion weekly", "attendees": [{"name": "Ann", "email": "ann@client.fr"}],
              "recurring": true, "organizer": "boss@example.com", "calendar": "Work"})");
  lib.put("call", "transcript.json",
          R"({"speakers": [{"label": "S1", "display": "Ann", "name": "Ann", "confirmed": true}],
              "turns": [{"i": 0, "speaker": "S1", "start": 0, "end": 1790, "text": "budget talk"}]})");
  lib.meta("memo", R"({"id": "memo", "status": "done", "kind": "memo"})");
  lib.put("memo", "analysis.json", R"({"folder": "Ideas"})");
  lib.meta("busy", R"({"id": "busy", "status": "processing"})");
  std::vector<Recording> recordings = {lib.load("call"), lib.load("memo"), lib.load("busy")};

  Subject s = subject(recordings[0]);
  // 4 January 2026 is a Sunday, 0 in the subject; a rule writes the same day as "1".
  EXPECT_EQ(s.weekday, 0);
  EXPECT_TRUE(one(cond(Field::weekday, Op::is, "1"), s));
  EXPECT_TRUE(one(cond(Field::attendeeEmail, Op::endsWith, "client.fr"), s));
  EXPECT_TRUE(one(cond(Field::organizerEmail, Op::is, "boss@example.com"), s));
  EXPECT_TRUE(one(cond(Field::calendar, Op::is, "work"), s));
  EXPECT_TRUE(one(cond(Field::recurring, Op::is, "yes"), s));
  EXPECT_TRUE(one(cond(Field::minutes, Op::is, "30"), s));
  EXPECT_TRUE(one(cond(Field::speaker, Op::is, "ann"), s));
  EXPECT_TRUE(one(cond(Field::said, Op::contains, "budget"), s));
  EXPECT_TRUE(one(cond(Field::kind, Op::is, "memo"), subject(recordings[1])));

  Folders map;
  // Both conditions stand in one group, so the event title and the source must match together.
  map["Weekly"] = rules({{cond(Field::eventTitle, Op::contains, "weekly"), cond(Field::source, Op::is, "call")}});
  FolderRules ai;
  ai.mode = Mode::ai;
  ai.prompt = "ideas";
  map["Ideas"] = ai;
  ASSERT_TRUE(save(lib.path(), map).has_value());
  ASSERT_TRUE(file_finished(lib.path(), recordings, {"Ideas", "Weekly"}).has_value());
  // Filing changes the recordings passed in as well as state.json on disk; the next lines check
  // both.
  EXPECT_EQ(recordings[0].state->folder, "Weekly");
  EXPECT_EQ(recordings[0].state->filed_by, "rules");
  EXPECT_NE(lib.read("call", "state.json").find("\"filed_by\" : \"rules\""), std::string::npos);
  EXPECT_EQ(recordings[1].state->folder, "Ideas");
  EXPECT_EQ(recordings[1].state->filed_by, "ai");
  // A run still in progress gets no state.json, not even with "none", so it can be filed once it
  // is done.
  EXPECT_FALSE(lib.has("busy", "state.json"));

  // While folders.json is broken nothing is filed, not even as "none".
  lib.meta("later", R"({"id": "later", "status": "done"})");
  std::vector<Recording> more = {lib.load("later")};
  std::string broken = "{\"Weekly\": [";
  // The stream is a temporary, closed at the end of this statement, so the text is on disk before
  // filing reads it.
  std::ofstream(lib.path() / "folders.json") << broken;
  EXPECT_FALSE(file_finished(lib.path(), more, {"Weekly"}).has_value());
  EXPECT_FALSE(lib.has("later", "state.json"));
  EXPECT_FALSE(more[0].state->filed_by);
}

TEST(RulesFiling, AFailedFilingIsReturnedAndTheOthersAreStillFiled) {
  Library lib;
  for (const char* id : {"a-fine", "b-stuck", "c-fine"}) {
    lib.meta(id, fmt::format(R"({{"id": "{}", "status": "done", "kind": "memo"}})", id));
    lib.put(id, "analysis.json", R"({"folder": "Ideas"})");
  }
  // Loaded while b-stuck still has no state.json, so its state in memory is empty and the damage
  // below is met when filing writes.
  std::vector<Recording> recordings = {lib.load("a-fine"), lib.load("b-stuck"), lib.load("c-fine")};
  // A state.json that does not parse is never overwritten, so b-stuck cannot be filed.
  lib.put("b-stuck", "state.json", "{\"folder\": ");
  Folders map;
  FolderRules ai;
  ai.mode = Mode::ai;
  ai.prompt = "ideas";
  map["Ideas"] = ai;
  ASSERT_TRUE(save(lib.path(), map).has_value());

  auto done = file_finished(lib.path(), recordings, {"Ideas"});
  ASSERT_FALSE(done.has_value());
  // The alternate format is what gives the cause in brackets after the name.
  const std::string text = fmt::format("{:#}", done.error());
  EXPECT_TRUE(text.starts_with("Could not file 1 of 3 recordings: b-stuck (")) << text;
  EXPECT_EQ(text.find("a-fine"), std::string::npos) << text;
  EXPECT_EQ(recordings[0].state->folder, "Ideas");
  // c-fine comes after the failure, so its folder shows that the loop goes on and reports at the
  // end.
  EXPECT_EQ(recordings[2].state->folder, "Ideas");
  // A write that fails must leave the state in memory unchanged too, or the recording would look
  // filed until the next load.
  EXPECT_FALSE(recordings[1].state->folder);
  EXPECT_EQ(lib.read("b-stuck", "state.json"), "{\"folder\": ");
}

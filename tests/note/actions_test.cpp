/*
 * Checks how presses, keys and typed corrections in the note view become decisions. A shared Rig
 * supplies a conversation, a dictionary and a vocabulary, which the tests pass to press_fix, to
 * split_of and to the correction calls open, panel and replacement. What the reader has toggled or
 * edited is held in note::Shown: toggle_kept and flip change it in place, and press_fix reads it.
 * Inputs that no longer match the conversation, such as a stale key, lead to an empty result or
 * false.
 */
#include "app/note/actions.h"
#include "app/note/correction.h"
#include "app/note/models.h"

#include <gtest/gtest.h>

#include "tests/support/temp_dir.h"
#include "tests/note/fixture.h"

using namespace fixture;

namespace {

// Jon occurs four times in this conversation: once in the title, once in the first doubt and twice
// in the first turn. kavrot occurs once, in the second turn. The hints checked further down depend
// on these counts, so changing a text here changes them.
struct Rig {
  TempDir dir;
  dictionary::Dictionary dict;
  Vocabulary vocabulary;
  Recording r = conversation({speaker("S1"), speaker("S2", "Bob")},
                             {turn(0, "S1", 0, 8, "Bonjour Jon, et Jon encore"), turn(1, "S2", 10, 18, "Salut kavrot")});
  // The dictionary file must be written before the two loads. The dictionary is loaded from the
  // file, the vocabulary from the folder that holds it.
  Rig() {
    dir.write("dictionary.yml", "people:\n  - name: John\n    heard_as: [Johnny]\nterms:\n  - term: Kavro\n");
    dict = dictionary::Dictionary::load(dir / "dictionary.yml");
    vocabulary = Vocabulary::load(dir.path());
    r.note->title = "Point avec Jon";
    // One doubt has a time and quotes a word, the other has neither; correcting::open treats the
    // two differently.
    r.note->doubts = {point("On a entendu \u00ab Jon \u00bb", {300}), point("Rien de cit\u00e9")};
    // These become the fixes, keyed by the suggested spelling in lower case, as in
    // "spelling|john". Ada carries the label S1 and so becomes "speaker|S1". John is already in
    // the dictionary, Zorg is not.
    r.unknown_terms = {term("Jon", std::nullopt, "John", "person"), term("kavrot", std::nullopt, "Kavrö"),
                       term("Ada", std::nullopt, "Ada", std::nullopt, "S1"), term("zorg", std::nullopt, "Zorg")};
  }
};

}  // namespace

// press_fix returns a variant that says what to do. The position counts the buttons of a fix from
// 0, and which button a number means depends on the fix.
TEST(FixPress, ButtonsByPosition) {
  Rig rig;
  note::Shown shown;
  // John is named in the dictionary: one applying position, then Ignore.
  auto p = note_view::press_fix(rig.r, rig.vocabulary, shown, rig.dict, "spelling|john", 0);
  ASSERT_TRUE(std::holds_alternative<note_view::SaveEntry>(p));
  // This refers into p, so it must not be used after p is assigned again below.
  auto& save = std::get<note_view::SaveEntry>(p);
  EXPECT_EQ(save.entry.name, "John");
  // The entry comes back whole, with the new form after the one it had.
  EXPECT_EQ(save.entry.heard_as, (std::vector<std::string>{"Johnny", "Jon"}));
  EXPECT_EQ(save.sentence, "\u00ab Jon \u00bb added to John");
  // A known name has a single applying button, so Ignore is at 1 here and at 2 for zorg.
  p = note_view::press_fix(rig.r, rig.vocabulary, shown, rig.dict, "spelling|john", 1);
  EXPECT_EQ(std::get<note_view::IgnoreForms>(p).forms, std::vector<std::string>{"Jon"});

  // An unnamed spelling: 0 its own kind (a term), 1 the other, 2 ignores.
  auto next = rig.dict.next_id;
  p = note_view::press_fix(rig.r, rig.vocabulary, shown, rig.dict, "spelling|zorg", 0);
  EXPECT_TRUE(std::get<note_view::SaveEntry>(p).entry.is_term);
  // The new entry's id is one above the counter as it stood before the press.
  EXPECT_EQ(std::get<note_view::SaveEntry>(p).entry.id, next + 1);
  p = note_view::press_fix(rig.r, rig.vocabulary, shown, rig.dict, "spelling|zorg", 1);
  EXPECT_FALSE(std::get<note_view::SaveEntry>(p).entry.is_term);
  EXPECT_EQ(std::get<note_view::SaveEntry>(p).sentence, "Zorg added as a person");
  EXPECT_TRUE(std::holds_alternative<note_view::IgnoreForms>(
      note_view::press_fix(rig.r, rig.vocabulary, shown, rig.dict, "spelling|zorg", 2)));

  // A speaker: name it, keeping the name it had.
  p = note_view::press_fix(rig.r, rig.vocabulary, shown, rig.dict, "speaker|S1", 0);
  auto& named = std::get<note_view::NameSpeaker>(p);
  EXPECT_EQ(named.label, "S1");
  EXPECT_EQ(named.name, "Ada");
  // S1 had no name in the conversation, so there is no earlier one to keep.
  EXPECT_EQ(named.previous, std::nullopt);
  EXPECT_EQ(named.sentence, "S1 named Ada");

  // Edited text applies trimmed; kept forms are never added.
  shown.edited["spelling|zorg"] = "  Zorglub ";
  // zorg is the only form of this fix; keeping it leaves nothing to add, and the entry is saved
  // with no heard forms.
  shown.kept["spelling|zorg"] = {"zorg"};
  p = note_view::press_fix(rig.r, rig.vocabulary, shown, rig.dict, "spelling|zorg", 0);
  EXPECT_EQ(std::get<note_view::SaveEntry>(p).entry.name, "Zorglub");
  EXPECT_TRUE(std::get<note_view::SaveEntry>(p).entry.heard_as.empty());

  // Nothing: a negative position, a blank text, an id the split no longer gives, no vocabulary.
  shown.edited["speaker|S1"] = "   ";
  struct Case {
    const char* id;
    int position;
  };
  // S2 already has the name Bob and no unknown term points at it, so the split has no fix under
  // that id.
  const Case nothing[] = {{"spelling|zorg", -1}, {"speaker|S1", 0}, {"spelling|nope", 0}, {"speaker|S2", 0}};
  for (const auto& c : nothing)
    EXPECT_TRUE(std::holds_alternative<std::monostate>(
        note_view::press_fix(rig.r, rig.vocabulary, shown, rig.dict, c.id, c.position)))
        << c.id << " " << c.position;
  // The blank text blocks the applying button only; Ignore on the same fix still works.
  EXPECT_TRUE(std::holds_alternative<note_view::IgnoreForms>(
      note_view::press_fix(rig.r, rig.vocabulary, shown, rig.dict, "speaker|S1", 1)));
  // Position 2 gave IgnoreForms for this fix earlier, so the empty result comes from the
  // vocabulary alone.
  Vocabulary unloaded;
  EXPECT_TRUE(std::holds_alternative<std::monostate>(
      note_view::press_fix(rig.r, unloaded, shown, rig.dict, "spelling|zorg", 2)));
}

TEST(Keys, KeepPointAndOfferedChoices) {
  Rig rig;
  auto split = note_view::split_of(rig.r, rig.vocabulary);
  note::Shown shown;
  doubts::Fix jon = *doubts::find(split, "spelling|john");
  // The key reads kind, fix and form, parted by bars. The first press keeps the form, and the
  // second returns the fix to the set it starts with.
  EXPECT_TRUE(note_view::toggle_kept(shown, split, "spelling|john|Jon"));
  EXPECT_EQ(shown.kept["spelling|john"], std::set<std::string>{"Jon"});
  EXPECT_TRUE(note_view::toggle_kept(shown, split, "spelling|john|Jon"));
  EXPECT_EQ(shown.kept["spelling|john"], doubts::Fix::kept_at_first(jon));
  EXPECT_FALSE(note_view::toggle_kept(shown, split, "spelling"));
  EXPECT_FALSE(note_view::toggle_kept(shown, split, "spelling|john|Other"));
  // The two refused keys left no entry behind; the one entry belongs to "spelling|john".
  EXPECT_EQ(shown.kept.size(), 1u);

  note::Column column;
  note::Item a, b;
  a.id = "point:summary:2";
  a.time = 12.5;
  b.id = "point:warnings:0";
  // A negative time is passed on as a value, which differs from finding no row.
  b.time = -1;
  column.rows = {a, b};
  struct Case {
    const char* key;
    std::optional<double> time;
  };
  // A key has a target only if a row with that very id exists, so a missing number, a letter, a
  // negative number and an unknown section all give nothing.
  const Case cases[] = {{"point:summary:2", 12.5}, {"point:warnings:0", -1},    {"point:summary:3", std::nullopt},
                        {"point:summary:x", std::nullopt}, {"point:summary", std::nullopt},
                        {"point:summary:-2", std::nullopt}, {"point:../../etc:2", std::nullopt}};
  for (const auto& c : cases) {
    auto t = note_view::point_target(column, c.key);
    // An ASSERT, so that *c.time is read only when both sides hold a value.
    ASSERT_EQ(t.has_value(), c.time.has_value()) << c.key;
    if (t) {
      EXPECT_EQ(t->time, *c.time);
    }
  }
  // The index comes from the number in the key, as the row itself is first in the column.
  EXPECT_EQ(note_view::point_target(column, "point:summary:2")->index, 2u);

  std::vector<std::string> folders = {"Clients", "Perso"};
  // The value after the prefix must be in the offered list. A key therefore cannot bring in a new
  // folder or a path.
  EXPECT_EQ(note_view::offered("folder=Clients", "folder=", folders), "Clients");
  EXPECT_EQ(note_view::offered("folder=../x", "folder=", folders), std::nullopt);
  EXPECT_EQ(note_view::offered("folder=New", "folder=", folders), std::nullopt);
  EXPECT_EQ(note_view::offered("event=Clients", "folder=", folders), std::nullopt);
}

TEST(Correction, OpensFromAWarningOrTheTitle) {
  Rig rig;
  auto c = correcting::open(rig.r, rig.vocabulary, "warning", "at 300.0", std::nullopt);
  // The warning quotes Jon, which a fix covers: it is no warning any more.
  EXPECT_FALSE(c);
  // Without unknown terms there is no fix for Jon, so the doubt counts as a warning again.
  rig.r.unknown_terms.reset();
  c = correcting::open(rig.r, rig.vocabulary, "warning", "at 300.0", std::nullopt);
  ASSERT_TRUE(c);
  // The wrong word is taken from between the quotation marks of the warning.
  EXPECT_EQ(c->from, "Jon");
  EXPECT_EQ(c->warning, (std::pair<std::string, std::string>{"at 300.0", "On a entendu \u00ab Jon \u00bb"}));
  EXPECT_TRUE(c->words.empty());
  EXPECT_TRUE(c->remember);
  // A timed warning is keyed with one decimal, so "at 300" does not match "at 300.0".
  EXPECT_FALSE(correcting::open(rig.r, rig.vocabulary, "warning", "at 300", std::nullopt));

  // A doubt without a time is found by its full text. It quotes nothing, so the wrong word starts
  // empty and replacing stays off until one is given.
  c = correcting::open(rig.r, rig.vocabulary, "warning", "Rien de cit\u00e9", std::nullopt);
  ASSERT_TRUE(c);
  EXPECT_EQ(c->from, "");
  auto p = correcting::panel(*c, rig.r, rig.dict);
  EXPECT_EQ(p.hint, "Every time it occurs in this conversation.");
  EXPECT_FALSE(p.can_replace);

  // Opening from the title splits it into words to pick from, and the pair fills in both fields
  // beforehand.
  c = correcting::open(rig.r, rig.vocabulary, "title", "", std::pair<std::string, std::string>{"Jon", "John"});
  ASSERT_TRUE(c);
  EXPECT_EQ(c->words, (std::vector<std::string>{"Point", "avec", "Jon"}));
  EXPECT_EQ(c->from, "Jon");
  EXPECT_EQ(c->to, "John");
}

TEST(Correction, PanelHintsAndRemembering) {
  Rig rig;
  correcting::Correcting c;
  c.id = "rec";
  c.words = {"Point", "avec", "Jon"};
  struct Case {
    const char* from;
    const char* to;
    // true means a term. With nullopt the first letter decides: Kavroo is offered as a person,
    // kavroo as a term.
    std::optional<bool> kind;
    const char* hint;
    bool can_replace, can_remember, new_entry;
    const char* kind_text;
    const char* remember_text;
  };
  // Replacing needs a wrong word that occurs in the conversation and a new text that is neither
  // blank nor identical. Remembering also refuses a change of case alone, as in Jon to JON, but
  // does not need the word to occur, as in Nulle to Part.
  const Case cases[] = {
      {"", "John", std::nullopt, "Pick the wrong word, or type it.", false, false, false, "person",
       "Remember \u00ab  \u00bb as a spelling of John"},
      {"Jon", "John", std::nullopt, "4 places in this conversation, the note and the transcript.", true, true, false,
       "person", "Remember \u00ab Jon \u00bb as a spelling of John"},
      {"kavrot", " Kavroo ", std::nullopt, "1 place in this conversation, the note and the transcript.", true, true,
       true, "person", "Add Kavroo to the dictionary as a"},
      {"kavrot", "kavroo", std::nullopt, "1 place in this conversation, the note and the transcript.", true, true,
       true, "term", "Add kavroo to the dictionary as a"},
      {"kavrot", "Kavroo", true, "1 place in this conversation, the note and the transcript.", true, true, true,
       "term", "Add Kavroo to the dictionary as a"},
      {"Nulle", "Part", std::nullopt, "Not in this conversation: copy the words as they are written there.", false,
       true, true, "person", "Add Part to the dictionary as a"},
      {"Jon", "Jon", std::nullopt, "4 places in this conversation, the note and the transcript.", false, false, true,
       "person", "Add Jon to the dictionary as a"},
      {"Jon", "JON", std::nullopt, "4 places in this conversation, the note and the transcript.", true, false, true,
       "person", "Add JON to the dictionary as a"},
      {"Jon", "   ", std::nullopt, "4 places in this conversation, the note and the transcript.", false, false, true,
       "person", "Add  to the dictionary as a"},
  };
  // The same object is reused, so each pass has to set all three inputs.
  for (const auto& k : cases) {
    SCOPED_TRACE(std::string(k.from) + " -> " + k.to);
    c.from = k.from;
    c.to = k.to;
    c.kind = k.kind;
    auto p = correcting::panel(c, rig.r, rig.dict);
    EXPECT_EQ(p.hint, k.hint);
    EXPECT_EQ(p.can_replace, k.can_replace);
    EXPECT_EQ(p.can_remember, k.can_remember);
    EXPECT_EQ(p.new_entry, k.new_entry);
    EXPECT_EQ(p.kind, k.kind_text);
    EXPECT_EQ(p.remember_text, k.remember_text);
  }

  // The picked chip is drawn heavier and measured so.
  c.from = "Jon";
  float h = 0;
  auto chips = correcting::chips(c, h);
  // chips() also reports the total height through its second argument; these three words fit in
  // one row.
  EXPECT_EQ(h, 20);
  EXPECT_EQ(chips[2].kind, 1u);
  // A chip is its text width plus 14. The picked word is measured at weight 600 and the others at
  // 400, so picking another word can shift the chips after it.
  EXPECT_EQ(chips[2].width, note::width("Jon", 13, 600) + 14);
  EXPECT_EQ(chips[0].width, note::width("Point", 13, 400) + 14);
  // The gap between neighbours is 6.
  EXPECT_EQ(chips[1].x, chips[0].width + 6);
}

TEST(Correction, ReplacementNeedsWords) {
  Rig rig;
  correcting::Correcting c;
  c.id = "rec";
  c.from = "Jon";
  c.to = " John ";
  // The new text is trimmed before use, and a side that is blank after trimming gives no
  // replacement at all.
  auto r = correcting::replacement(c, rig.dict);
  ASSERT_TRUE(r);
  EXPECT_EQ(r->to, "John");
  EXPECT_EQ(r->code, 0);
  c.remember = false;
  // Turning remembering off changes the code from 0 to 2 while the words stay the same.
  EXPECT_EQ(correcting::replacement(c, rig.dict)->code, 2);
  c.from = "  ";
  EXPECT_FALSE(correcting::replacement(c, rig.dict));
  c.from = "Jon";
  c.to = " ";
  EXPECT_FALSE(correcting::replacement(c, rig.dict));
}

TEST(Keys, ClicksFlagsSectionsAndShares) {
  using note_view::Click;
  struct Case {
    const char* key;
    Click kind;
    const char* rest;
  };
  // Plain words must match in full, so "alls" is not "all". check and keep hand on what follows
  // their prefix, while point hands on the entire key, the form that point_target reads.
  const Case cases[] = {{"check:at 300.0", Click::check, "at 300.0"},
                        {"undo-fix", Click::undo_fix, ""},
                        {"all", Click::all, ""},
                        {"done", Click::done, ""},
                        {"checked", Click::checked, ""},
                        {"said", Click::said, ""},
                        {"keep:spelling|john|Jon", Click::keep, "spelling|john|Jon"},
                        {"point:summary:2", Click::point, "point:summary:2"},
                        {"a1", Click::other, ""},
                        {"alls", Click::other, ""}};
  for (const auto& c : cases) {
    auto k = note_view::click(c.key);
    EXPECT_EQ(k.kind, c.kind) << c.key;
    EXPECT_EQ(k.rest, c.rest) << c.key;
  }
  note::Shown shown;
  // flip returns true when the click has a switch in Shown. Two presses of said cancel out, and
  // keep has no such switch, so it returns false.
  EXPECT_TRUE(note_view::flip(shown, Click::all));
  EXPECT_TRUE(note_view::flip(shown, Click::said));
  EXPECT_TRUE(note_view::flip(shown, Click::said));
  EXPECT_FALSE(note_view::flip(shown, Click::keep));
  EXPECT_TRUE(shown.all_summary);
  EXPECT_FALSE(shown.said_open || shown.show_done || shown.show_checked);

  using note::Section;
  std::vector<std::pair<Section, float>> anchors = {{Section::summary, 0}, {Section::actions, 200}, {Section::doubts, 500}};
  EXPECT_EQ(note_view::section_at(anchors, 199), Section::actions);  // one point above the anchor
  EXPECT_EQ(note_view::section_at(anchors, 198), Section::summary);
  // Beyond the last anchor the last section holds, and before the first anchor the first one does.
  // Only an empty list gives no section.
  EXPECT_EQ(note_view::section_at(anchors, 900), Section::doubts);
  EXPECT_EQ(note_view::section_at({{Section::actions, 50}}, 0), Section::actions);
  EXPECT_EQ(note_view::section_at({}, 0), std::nullopt);
  EXPECT_EQ(note::section_of("questions"), Section::questions);
  // section_of accepts the exact key of a section and nothing close to it.
  EXPECT_EQ(note::section_of("open_questions"), std::nullopt);
  EXPECT_EQ(note::section_key(Section::doubts), "doubts");

  // A share is held between 0.3 and 0.7. Values that are not finite give nothing instead of being
  // clamped, so minus infinity does not turn into 0.3.
  const std::pair<double, std::optional<double>> shares[] = {
      {0.1, 0.3}, {0.9, 0.7}, {0.45, 0.45}, {NAN, std::nullopt}, {-INFINITY, std::nullopt}};
  for (auto [share, held] : shares) EXPECT_EQ(note_view::split_share(share), held) << share;
}

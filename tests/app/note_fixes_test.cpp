// The note presenter's writes on a library copied to a temporary folder: the
// fix buttons and their undo, word corrections and their undo, the
// correction panel, and the failures, each shown in a toast that stays.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "core/json.h"
#include "tests/app/support/note_library.h"

namespace fs = std::filesystem;
using testing::HasSubstr;
using testing::Not;

TEST_F(NoteLibrary, ApplyingASpellingFixExtendsTheNamedEntryAndUndoTakesItBack) {
  std::string before = slurp(s.library() / "dictionary.yml");
  EXPECT_THAT(before, Not(HasSubstr("Kavrot")));
  // "Kavro" names an entry: one applying button, then "Ignore".
  s.note().fix_button("spelling|kavro", 0);
  EXPECT_THAT(slurp(s.library() / "dictionary.yml"), HasSubstr("Kavrot"));
  EXPECT_NE(undo_strip(), "");
  EXPECT_TRUE(s.c().note.read()->fix_undo.has_value());
  // No pipeline command beside the tests: the re-render fails, and says so.
  EXPECT_THAT(toast(), HasSubstr("Could not update the transcript"));

  s.note().undo_fix();
  EXPECT_THAT(slurp(s.library() / "dictionary.yml"), Not(HasSubstr("Kavrot")));
  EXPECT_EQ(undo_strip(), "");
  EXPECT_FALSE(s.c().note.read()->fix_undo.has_value());
  // Undo with nothing left to undo only clears the strip.
  std::string after = slurp(s.library() / "dictionary.yml");
  s.note().undo_fix();
  EXPECT_EQ(slurp(s.library() / "dictionary.yml"), after);
}

TEST_F(NoteLibrary, NamingASpeakerWritesTheTrimmedTextAndUndoRemovesTheName) {
  s.note().fix_edited("speaker|S3", "  J\u00e9r\u00f4me Petit ");
  s.note().fix_button("speaker|S3", 0);
  Json speakers = Json::parse(file("speakers.json"));
  EXPECT_THAT(speakers.dump(), HasSubstr("\"J\u00e9r\u00f4me Petit\""));
  EXPECT_EQ(undo_strip(), "S3 named J\u00e9r\u00f4me Petit");

  s.note().undo_fix();
  EXPECT_THAT(file("speakers.json"), Not(HasSubstr("Petit")));
  EXPECT_EQ(undo_strip(), "");
}

TEST_F(NoteLibrary, IgnoringAFixStoresItsFormsAndTheFixIsGone) {
  // "Bartholomew" names no entry: person, term, then "Ignore" at 2.
  s.note().fix_button("spelling|bartholomew", 2);
  EXPECT_THAT(slurp(s.library() / "dictionary-ignored.json"), HasSubstr("\"bartholom\u00e9\""));
  EXPECT_EQ(undo_strip(), "");  // ignoring records no undo
  const auto& v = s.c().note.read()->vocabulary;
  EXPECT_TRUE(v.ignored.contains("bartholom\u00e9"));

  // The split no longer gives the fix: its buttons do nothing.
  std::string dict = slurp(s.library() / "dictionary.yml");
  s.note().fix_button("spelling|bartholomew", 0);
  EXPECT_EQ(slurp(s.library() / "dictionary.yml"), dict);
}

TEST_F(NoteLibrary, FixButtonsThatMeanNothingWriteNothing) {
  std::string dict = slurp(s.library() / "dictionary.yml");
  std::string ignored = slurp(s.library() / "dictionary-ignored.json");
  const std::pair<const char*, int> presses[] = {
      {"spelling|kavro", -1}, {"spelling|nothing", 0}, {"spelling", 0}, {"", 0}, {"/etc/passwd", 1}};
  for (const auto& [id, position] : presses) {
    s.note().fix_button(id, position);
    EXPECT_EQ(slurp(s.library() / "dictionary.yml"), dict) << id;
    EXPECT_EQ(slurp(s.library() / "dictionary-ignored.json"), ignored) << id;
  }
  // A blank typed text does not apply.
  s.note().fix_edited("spelling|bartholomew", "   ");
  s.note().fix_button("spelling|bartholomew", 0);
  EXPECT_EQ(slurp(s.library() / "dictionary.yml"), dict);
  EXPECT_FALSE(fs::exists(folder / "speakers.json"));
  EXPECT_EQ(undo_strip(), "");
}

TEST_F(NoteLibrary, WriteFailuresStayInAToastAndChangeNothingInMemory) {
  // speakers.json is a folder: naming fails, nothing is recorded.
  fs::create_directories(folder / "speakers.json");
  s.note().fix_button("speaker|S3", 0);
  EXPECT_THAT(toast(), HasSubstr("Could not save the speakers: "));
  EXPECT_EQ(undo_strip(), "");
  EXPECT_FALSE(s.c().note.read()->fix_undo.has_value());

  // state.json is a folder: a tick fails and the loaded recording stays as it was.
  clear_toast();
  fs::remove(folder / "state.json");
  fs::create_directories(folder / "state.json");
  s.note().tick_action("a1");
  EXPECT_THAT(toast(), HasSubstr("Could not save: "));
  EXPECT_FALSE(s.c().view.read()->find(kTalk)->state->actions_done.contains("a1"));
  clear_toast();
  s.note().toggle_checked("at 41.0");
  EXPECT_THAT(toast(), HasSubstr("Could not save: "));
}

TEST_F(NoteLibrary, ACorrectionIsStoredCountedAndUndone) {
  ASSERT_TRUE(s.note().correct(kTalk, "Kavrot", "Kavro", 2));
  EXPECT_EQ(Json::parse(file("corrections.json")), Json::parse(R"([{"from": "Kavrot", "to": "Kavro"}])"));
  {
    auto n = s.c().note.read();
    ASSERT_TRUE(n->last_correction);
    EXPECT_EQ(n->last_correction->id, kTalk);
    EXPECT_GE(n->last_correction->count, 2u);  // counted before anything changed
  }
  s.c().show();
  EXPECT_NE(s.g().find<Note>()->undo_text, "");
  std::string dict = slurp(s.library() / "dictionary.yml");

  // A second one for the same wrong words replaces the first.
  ASSERT_TRUE(s.note().correct(kTalk, "Kavrot", "Kavro AI", 2));
  EXPECT_EQ(Json::parse(file("corrections.json")), Json::parse(R"([{"from": "Kavrot", "to": "Kavro AI"}])"));
  EXPECT_EQ(slurp(s.library() / "dictionary.yml"), dict);  // code 2 leaves the dictionary alone

  // Another recording shown: its header has no undo strip.
  s.list().select(kNoteMemo);
  EXPECT_EQ(s.g().find<Note>()->undo_text, "");
  s.list().select(kTalk);
  s.note().undo_correction();
  EXPECT_FALSE(fs::exists(folder / "corrections.json"));  // the list ended empty
  EXPECT_FALSE(s.c().note.read()->last_correction);
  EXPECT_EQ(s.g().find<Note>()->undo_text, "");

  // Remembered as a term: the wrong words become a spelling in context.
  ASSERT_TRUE(s.note().correct(kTalk, "Kavrot", "Kavro", 1));
  EXPECT_THAT(slurp(s.library() / "dictionary.yml"), HasSubstr("Kavrot"));
  // Not a loaded recording: nothing.
  EXPECT_FALSE(s.note().correct("19990101-000000", "a", "b", 2));
}

TEST_F(NoteLibrary, ACorrectionsFileThatDoesNotReadIsNeverTakenAsEmpty) {
  struct Case {
    const char* name;
    std::function<void(const fs::path&)> make;
  };
  const Case cases[] = {
      {"not JSON", [](const fs::path& f) { spit(f / "corrections.json", "{not json"); }},
      {"not a list", [](const fs::path& f) { spit(f / "corrections.json", R"({"from": "a"})"); }},
      {"a folder", [](const fs::path& f) { fs::create_directories(f / "corrections.json" / "x"); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(folder / "corrections.json");
    c.make(folder);
    std::string before = fs::is_regular_file(folder / "corrections.json") ? file("corrections.json") : "";
    clear_toast();
    EXPECT_FALSE(s.note().correct(kTalk, "Kavrot", "Kavro", 1));
    EXPECT_THAT(toast(), HasSubstr("Could not save the correction: "));
    if (!before.empty()) {
      EXPECT_EQ(file("corrections.json"), before);
    }
    EXPECT_FALSE(s.c().note.read()->last_correction);
    EXPECT_THAT(slurp(s.library() / "dictionary.yml"), Not(HasSubstr("Kavrot")));  // nothing remembered
  }
}

TEST_F(NoteLibrary, TheCorrectionPanelFollowsItsCallbacks) {
  CorrectionData* d = s.g().find<CorrectionData>();
  EXPECT_FALSE(d->remember);
  // From the header: the title's words as chips.
  s.note().open_correction("title", "");
  ASSERT_GT(d->words.size(), 0);
  EXPECT_EQ(d->hint, "Pick the wrong word, or type it.");
  EXPECT_FALSE(d->can_replace);
  emit d->pick_word("devis");
  EXPECT_EQ(d->from, "devis");
  EXPECT_THAT(d->hint.toStdString(), HasSubstr("places in this conversation"));
  emit d->to_edited("  Devis  ");
  EXPECT_TRUE(d->can_replace);
  EXPECT_FALSE(d->can_remember);  // only the case differs
  emit d->to_edited("Devys");
  EXPECT_TRUE(d->can_remember);
  EXPECT_EQ(d->remember_text, "Add Devys to the dictionary as a");
  EXPECT_EQ(d->to, "Devys");  // the logic's words, as typed
  EXPECT_TRUE(d->remember);  // Correcting.remember starts set
  emit d->toggle_remember();
  EXPECT_FALSE(d->remember);
  emit d->pick_kind("term");
  EXPECT_EQ(d->kind, "term");
  emit d->from_edited("nulle part");
  EXPECT_EQ(d->hint, "Not in this conversation: copy the words as they are written there.");
  EXPECT_FALSE(d->can_replace);

  // A warning that is not among the note's: no correction, an empty panel.
  s.note().open_correction("warning", "at 0.0");  // covered by a fix, so no warning
  EXPECT_FALSE(s.c().note.read()->correcting);
  EXPECT_FALSE(d->can_replace);
  EXPECT_EQ(d->words.size(), 0);
  emit d->replace();
  EXPECT_FALSE(fs::exists(folder / "corrections.json"));
}

TEST_F(NoteLibrary, AReplacementFromAWarningChecksItOnlyWhenStored) {
  const std::string key = "La date de livraison n'est pas claire.";
  CorrectionData* d = s.g().find<CorrectionData>();
  auto open = [&] {
    emit s.g().find<Note>()->correct("warning", QString::fromStdString("check:" + key));
    ASSERT_TRUE(s.c().note.read()->correcting);
    emit d->from_edited("lundi");
    emit d->to_edited("mardi");
    emit d->toggle_remember();  // leave the dictionary alone
  };
  // The fixture checked the warning by its text: uncheck it first.
  s.note().toggle_checked(key);
  ASSERT_FALSE(s.c().view.read()->find(kTalk)->state->checked_doubts);

  spit(folder / "corrections.json", "{broken");
  open();
  emit d->replace();
  EXPECT_FALSE(s.c().note.read()->correcting);  // taken by the replacement
  EXPECT_FALSE(s.c().view.read()->find(kTalk)->state->checked_doubts);

  fs::remove(folder / "corrections.json");
  open();
  emit d->replace();
  EXPECT_EQ(Json::parse(file("corrections.json")), Json::parse(R"([{"from": "lundi", "to": "mardi"}])"));
  EXPECT_EQ(Json::parse(file("state.json"))["checked_doubts"], Json::array({key}));
}

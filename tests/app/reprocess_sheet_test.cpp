// The re-process sheet's fill: the chip layout and widths, the start step's
// clicks, presets and the mail warning, and what ReprocessData shows of the
// fixture's conversation and memo.
#include <cmath>

#include <QSignalSpy>
#include <gtest/gtest.h>

#include "app/model/reprocess_sheet.h"
#include "app/presenters/reprocess.h"
#include "app/ui/foundation/measure.h"
#include "tests/app/support/app_fixture.h"
#include "tests/support/planted_links.h"

namespace fs = std::filesystem;

namespace {

// Returns copies, so rows taken before a click keep their old values. Call it again to see what
// the click changed.
std::vector<RedoRow> rows(ReprocessData* d) {
  std::vector<RedoRow> out;
  for (int i = 0; i < d->steps->rowCount(); ++i) out.push_back(d->steps->row<RedoRow>(i));
  return out;
}

std::vector<IdeaChip> chips(ReprocessData* d) {
  std::vector<IdeaChip> out;
  for (int i = 0; i < d->ideas->rowCount(); ++i) out.push_back(d->ideas->row<IdeaChip>(i));
  return out;
}

// One letter per row: S start, B blocked, W written, k kept.
std::string marks(ReprocessData* d) {
  std::string out;
  // The order of the tests decides: a row is B even if it is also marked as written, and the start
  // wins over both. A start at the third of five rows reads "kkSBB".
  for (const RedoRow& r : rows(d)) out += r.start ? 'S' : r.blocked ? 'B' : r.written ? 'W' : 'k';
  return out;
}

// A shell in normal mode, with the time zone fixed for the days shown in the facts line. The zone
// is set in the constructor's body, so after the shell is built but before a sheet opens. It
// belongs to the whole process and stays set after the test.
struct Open {
  explicit Open(const std::string& settings = "{}") : s(false, settings) {
    ::setenv("TZ", "Europe/Paris", 1);
    ::tzset();
  }
  Shell s;
  ReprocessData* d() { return s.g().find<ReprocessData>(); }
  fs::path folder(const char* id) { return s.library() / id; }
  void open(const char* id) { s.sheets().open_reprocess(id); }
};

}  // namespace

TEST(ReprocessFlow, PlacesChipsInRowsWithinTheWidth) {
  using reprocess::Place;
  struct Case {
    const char* what;
    std::vector<float> widths;
    float available;
    std::vector<Place> places;
    float height;
  };
  // Chips are 28 high with gaps of 8, so rows start 36 apart and four rows end at 3 * 36 + 28 =
  // 136. The second chip starts at 50 + 8 = 58 and ends at 118, which still fits a width of 118;
  // at 60.5 wide it would end at 118.5 and wraps. A chip wider than the area keeps a row to itself
  // rather than leaving an empty row above it.
  const Case cases[] = {
      {"no chips", {}, 300, {}, 0},
      {"width 0: a row each", {50, 60, 70, 80}, 0, {{0, 0}, {0, 36}, {0, 72}, {0, 108}}, 136},
      {"all on one row", {50, 60}, 300, {{0, 0}, {58, 0}}, 28},
      {"ends exactly at the edge", {50, 60}, 118, {{0, 0}, {58, 0}}, 28},
      {"half a pixel over", {50, 60.5f}, 118, {{0, 0}, {0, 36}}, 64},
      {"first wider than the area", {500, 20, 30}, 100, {{0, 0}, {0, 36}, {28, 36}}, 64},
  };
  for (const auto& c : cases) {
    auto f = reprocess::flow(c.widths, 28, 8, c.available);
    EXPECT_EQ(f.places, c.places) << c.what;
    EXPECT_EQ(f.height, c.height) << c.what;
  }
}

TEST(ReprocessChips, WidthIsThePlusTheLabelAtWeight500RaisedToAHalfPixelAndThePadding) {
  // Qt needs its application object before fonts can be measured.
  ensure_app();
  icons::Icons symbols;
  float plus = symbols.symbol("plus", 500, 12, 2).width;
  EXPECT_EQ(plus, 15);
  for (bool memo : {false, true})
    for (const auto& idea : reprocess::ideas(memo)) {
      double text = Measure::width(QString::fromStdString(idea.label), 12, 500, 0);
      float w = ReprocessPresenter::chip_width(idea.label, plus);
      // With a text 40.3 wide, 80.6 is raised to 81 and halved to 40.5, so the chip is 15 + 32 +
      // 40.5 = 87.5. The 0.001 keeps a width already on a half pixel from moving up another half
      // through a rounding error.
      EXPECT_EQ(w, plus + 32 + std::ceil(2 * text - 0.001) / 2) << idea.label;
      // Twice a multiple of one half is a whole number, so nothing may remain.
      EXPECT_EQ(std::fmod(w * 2, 1.0f), 0) << idea.label;
      // If weights 400 and 500 measured alike, the check above could not tell which one was used.
      EXPECT_NE(text, Measure::width(QString::fromStdString(idea.label), 12, 400, 0)) << idea.label;
    }
}

TEST(ReprocessStart, ClicksMoveTheStartStep) {
  using S = std::optional<std::size_t>;
  struct Case {
    S start;
    int click;
    S after;
  };
  // A click on an earlier step, or with no start, makes that step the start. A later step is
  // redone anyway, so clicking it changes nothing. Clicking the start itself moves it one step on,
  // 2 to 3, and from the last step, 4, to none. Clicks outside 0 to 4 leave the start as it was,
  // even when there is none.
  const Case cases[] = {
      {4, 4, std::nullopt}, {4, 2, 2}, {2, 3, 2}, {2, 2, 3}, {std::nullopt, 1, 1},
      {0, 0, 1},            {3, -1, 3}, {3, 5, 3}, {std::nullopt, 7, std::nullopt},
  };
  for (const auto& c : cases)
    EXPECT_EQ(reprocess::toggled(c.start, c.click, 5), c.after) << c.click;
}

TEST(ReprocessInstructions, PresetsGoOnALineOfTheirOwnAndMailIsSeenAsAWord) {
  struct Added {
    const char* before;
    const char* sentence;
    const char* after;
  };
  // Blank text gives way to the preset. Otherwise the white space at the end is cut and one
  // newline is put before the preset. The preset's own last space stays, as in "Who's who: ",
  // where the user types on.
  const Added added[] = {
      {"", "Who's who: ", "Who's who: "},
      {"  \n ", "Write the note in English.", "Write the note in English."},
      {"Focus on the budget  \n", "Write the note in English.", "Focus on the budget\nWrite the note in English."},
  };
  for (const auto& a : added) EXPECT_EQ(reprocess::with_idea(a.before, a.sentence), a.after) << a.before;

  struct Mail {
    const char* text;
    bool mail;
  };
  // Words match whole and in either case. The full stop in "mails." ends the word, so it counts,
  // while "mailbox", "emailing" and "Xemail" only contain a mail word.
  const Mail mails[] = {{"check the e-mails", true}, {"EMAIL", true},       {"look in my Inbox", true},
                        {"gmail threads", true},     {"mes courriels", true}, {"mails.", true},
                        {"the mailbox", false},      {"emailing", false},   {"", false},
                        {"Xemail", false}};
  for (const auto& m : mails) EXPECT_EQ(reprocess::mentions_mail(m.text), m.mail) << m.text;
}

TEST(ReprocessSheet, OpensOnTheNoteWithTheRecordingsFacts) {
  Open t;
  // Written before the sheet opens, since opening is what reads the saved instructions into the
  // field.
  spit(t.folder(kMeeting) / "instructions.md", "Nadia leads.\n");
  t.open(kMeeting);
  ReprocessData* d = t.d();
  EXPECT_EQ(t.s.g().find<Sheets>()->current, "reprocess");
  EXPECT_EQ(d->facts, "Planning the spring release · Wed 30 Dec · 31 min");
  EXPECT_EQ(d->instructions, "Nadia leads.\n");
  // The last step, the note, is the start, and the four before it are kept.
  EXPECT_EQ(marks(d), "kkkkS");
  auto r = rows(d);
  ASSERT_EQ(r.size(), 5u);
  // The verdict leads into the row's result, so a kept row with no result to show has no verdict
  // either.
  for (int i = 0; i < 4; ++i)
    EXPECT_EQ(r[i].verdict, r[i].result.isEmpty() ? "" : "Kept · ") << i;
  EXPECT_EQ(r[4].verdict, "Replaces ");
  EXPECT_EQ(r[3].place, "Transcript to Claude");
  EXPECT_EQ(r[0].place, "On this computer");
  EXPECT_EQ(d->saved_note, "Saved with this conversation, and used again each time it is processed.");
  EXPECT_TRUE(d->placeholder.startsWith("For example: "));
  EXPECT_TRUE(d->placeholder.contains("payment terms first"));
  EXPECT_TRUE(d->can_run);
  EXPECT_TRUE(d->run_label.startsWith("Re-process · about "));
  EXPECT_EQ(d->written_note, "The note.");
  // The chip area is 0 wide until the sheet reports it.
  EXPECT_EQ(d->ideas_height, 136);
  // At 2000 wide they all fit in one row, so the height falls to that of a single chip.
  emit d->laid_out(2000);
  EXPECT_EQ(d->ideas_height, 28);
  for (const IdeaChip& c : chips(d)) EXPECT_EQ(c.y, 0);
  ASSERT_EQ(chips(d).size(), 4u);
  EXPECT_EQ(chips(d)[3].label, "Who's who");
}

TEST(ReprocessSheet, StepClicksChooseTheStartAndBlockTheRowsAfterIt) {
  Open t;
  t.open(kMeeting);
  ReprocessData* d = t.d();
  emit d->toggle_step(4);
  // Without a start nothing is redone, so each row reads as kept, and the run button asks for a
  // step.
  EXPECT_EQ(marks(d), "kkkkk");
  EXPECT_FALSE(d->can_run);
  EXPECT_EQ(d->run_label, "Pick a step to redo");
  EXPECT_EQ(d->written_note, "Nothing.");
  // This click takes step 4 as the start again, so the next one tests a move from a later step to
  // an earlier one.
  emit d->toggle_step(4);
  emit d->toggle_step(2);
  EXPECT_EQ(marks(d), "kkSBB");
  auto r = rows(d);
  // Each blocked row names the step just before it, whose output it works from, not the step that
  // was clicked.
  EXPECT_EQ(r[3].note, "Redone too: it works from the transcript");
  EXPECT_EQ(r[4].note, "Redone too: it works from the speaker names");
  EXPECT_EQ(d->written_note, "The transcript, the speaker names, the note.");
  // Row 3 is blocked by the start at 2, so its click is ignored.
  emit d->toggle_step(3);
  EXPECT_EQ(marks(d), "kkSBB");
  emit d->toggle_step(0);
  EXPECT_EQ(marks(d), "SBBBB");
  EXPECT_TRUE(rows(d)[0].last_run.isEmpty() || !rows(d)[0].last_run.startsWith("last run"));
}

TEST(ReprocessSheet, TheAudioRowSaysWhenTheSourceFileIsGone) {
  struct Case {
    const char* what;
    std::optional<std::string> source;  // written as source_path; none: removed
    bool gone;
  };
  // The cases share one shell, which works because each sets or removes source_path itself before
  // loading the recording again.
  Open t;
  fs::path kept = t.s.dir() / "call.m4a";
  spit(kept, "audio");
  const Case cases[] = {
      {"a file that is there", kept.string(), false},
      {"a path that is not", (t.s.dir() / "nothing.m4a").string(), true},
      {"no source path", std::nullopt, true},
  };
  for (const auto& c : cases) {
    Json meta = Json::parse(slurp(t.folder(kMeeting) / "meta.json"));
    if (c.source) meta["source_path"] = *c.source;
    else meta.erase("source_path");
    spit(t.folder(kMeeting) / "meta.json", meta.dump());
    t.s.c().reload(kMeeting);
    // Opening again over the open sheet fills it afresh from the reloaded recording.
    t.open(kMeeting);
    auto r = rows(t.d());
    EXPECT_EQ(r[0].source_gone, c.gone) << c.what;
    EXPECT_EQ(r[0].note, c.gone ? "The original file is gone: the audio can't be read again." : "") << c.what;
    // Only the first step reads the source file, so the later rows must not carry the warning.
    for (int i = 1; i < 5; ++i) EXPECT_FALSE(r[i].source_gone) << c.what;
  }
}

TEST(ReprocessSheet, KeptAndWrittenNotesNameWhatTheRedoKeepsAndWrites) {
  Open t;
  fs::path f = t.folder(kMeeting);
  Json tr = Json::parse(slurp(f / "transcript.json"));
  // Speaker 1 is confirmed under the name the fixture gives, speaker 2 under a new one; the kept
  // note has to list both, in this order.
  tr["speakers"][1]["confirmed"] = true;
  tr["speakers"][2]["name"] = "Ines";
  tr["speakers"][2]["confirmed"] = true;
  spit(f / "transcript.json", tr.dump());
  spit(f / "calendar.json", R"({"event_id": "e1", "title": "Release planning"})");
  // A single correction, so the note speaks of "your word fix" in the singular.
  spit(f / "corrections.json", R"([{"from": "Kavroo", "to": "kavro"}])");
  t.s.c().reload(kMeeting);
  t.open(kMeeting);
  ReprocessData* d = t.d();
  EXPECT_EQ(d->kept_note,
            "Your ticks, which follow their actions into the new note, the folder, the calendar event, the names you "
            "confirmed (Bartholomew Ruiz, Ines) and your word fix.");
  // Starting from the audio redoes the transcript and the speaker names too. Confirmed names are
  // then kept only as a hint, and the word fixes have to be applied to the new transcript.
  emit d->toggle_step(0);
  EXPECT_EQ(d->kept_note,
            "Your ticks, which follow their actions into the new note, the folder, the calendar event, the names you "
            "confirmed (Bartholomew Ruiz, Ines), as a hint for Claude and your word fix.");
  EXPECT_EQ(d->written_note,
            "The audio, who speaks when, the transcript, the speaker names, the note. Your word fixes are applied "
            "again to the new transcript.");

  // The memo: no calendar event, its own words.
  t.open(kMemo);
  EXPECT_EQ(d->facts, "Ideas for the garden · Tue 29 Dec · 4 min");
  EXPECT_EQ(d->kept_note, "Your ticks, which follow their actions into the new note and the folder.");
  // A memo has its own presets, three where a conversation has four.
  EXPECT_EQ(chips(d).size(), 3u);
  EXPECT_TRUE(d->context_note.startsWith("Context or requests for this memo"));
  EXPECT_EQ(rows(d)[3].title, "Fixes");
}

TEST(ReprocessSheet, PresetsResetTheFieldEvenWhenTheTextIsUnchanged) {
  Open t;
  t.open(kMeeting);
  ReprocessData* d = t.d();
  // The text alone can't show that the field was reset, so the signals are counted as well.
  QSignalSpy announced(d, &ReprocessData::instructions_changed);
  emit d->idea(1);
  EXPECT_EQ(d->instructions, "Write the note in English.");
  EXPECT_EQ(announced.count(), 1);
  // The user empties the field; the same preset gives the same text again.
  emit d->edited("");
  // The count goes from 1 to 2 over the edit and this preset together: typing is not announced,
  // while a preset is, even when it gives the same text as last time.
  emit d->idea(1);
  EXPECT_EQ(d->instructions, "Write the note in English.");
  EXPECT_EQ(announced.count(), 2);
  // There are only four presets, so an index of 9 is ignored and nothing is announced.
  emit d->idea(9);
  EXPECT_EQ(announced.count(), 2);
  emit d->edited("Nadia leads");
  emit d->idea(3);
  EXPECT_EQ(d->instructions, "Nadia leads\nWho's who: ");
}

TEST(ReprocessSheet, MailWarningAndConnectorsFollowTheClaudeConnection) {
  struct Case {
    const char* settings;
    bool blocked;
    const char* mail_note;
  };
  const Case cases[] = {
      {"{}", false, "Your instructions mention your mail. Claude can only read it with your connectors on."},
      {R"({"claudeConnection": "api"})", true,
       "Your instructions mention your mail. With an API key, Claude can't read it: it only sees the transcript."},
  };
  for (const auto& c : cases) {
    Open t(c.settings);
    t.open(kMeeting);
    ReprocessData* d = t.d();
    // The capital in "Inbox" doesn't matter, and connectors are still off, so the warning shows at
    // once.
    emit d->edited("Look in my Inbox first");
    EXPECT_TRUE(d->mail_warning) << c.settings;
    EXPECT_EQ(d->mail_note, c.mail_note);
    EXPECT_EQ(d->connectors_blocked, c.blocked);
    // When connectors are allowed, the click turns them on and the warning goes. With an API key
    // the click has no effect, so the warning stays.
    emit d->toggle_connectors();
    EXPECT_EQ(d->connectors, !c.blocked) << c.settings;
    EXPECT_EQ(d->mail_warning, c.blocked) << c.settings;
  }
}

TEST(ReprocessSheet, OpensOnlyForARecordingThatIsNotInLine) {
  Open t;
  // One waiting, one running and one unknown id: in each case the request is dropped and no sheet
  // opens.
  for (const char* id : {kWaiting, kRunning, "no-such-recording"}) {
    t.open(id);
    EXPECT_EQ(t.s.g().find<Sheets>()->current, "") << id;
  }
  t.s.list().select(kMeeting);
  // The note's own button opens the sheet for the selected recording, so the selection must come
  // first.
  emit t.s.g().find<Note>()->reprocess();
  EXPECT_EQ(t.s.g().find<Sheets>()->current, "reprocess");
  emit t.d()->cancel();
  EXPECT_EQ(t.s.g().find<Sheets>()->current, "");
  // A closed sheet takes no edits.
  emit t.d()->toggle_step(1);
  EXPECT_EQ(t.s.g().find<Sheets>()->current, "");
}

TEST(ReprocessSheet, TheChipsAreMeasuredAgainForEachOpeningAndANewScale) {
  Open t;
  icons::Icons symbols;
  // Works out the widths expected at a scale from the presets and the plus sign. The count is
  // checked before the loop, because a missing chip would make the index run past the end.
  auto expect_widths = [&](bool memo, float scale) {
    float plus = symbols.symbol("plus", 500, 12, scale).width;
    auto ideas = reprocess::ideas(memo);
    auto shown = chips(t.d());
    ASSERT_EQ(shown.size(), ideas.size());
    for (std::size_t i = 0; i < ideas.size(); ++i)
      EXPECT_EQ(shown[i].width, ReprocessPresenter::chip_width(ideas[i].label, plus)) << ideas[i].label << " @" << scale;
  };
  t.open(kMeeting);
  expect_widths(false, 2);
  // Only the state changes here. The keystroke that follows brings a refresh, which must notice
  // the new scale and not reuse the old widths.
  t.s.c().note.write()->scale = 1.5f;
  emit t.d()->edited("A keystroke");
  expect_widths(false, 1.5f);
  // The scale stays at 1.5 while the labels change, so widths remembered by scale alone would be
  // wrong here.
  t.open(kMemo);
  expect_widths(true, 1.5f);
  // The sheet stays open on the same memo, so this time only the scale differs.
  t.s.c().note.write()->scale = 2;
  emit t.d()->toggle_step(4);
  expect_widths(true, 2);
}

TEST(ReprocessInstructions, NeverWrittenThroughAPlantedLink) {
  TempDir dir;
  const fs::path folder = dir / "r";
  // The helper is given both names, the file and its .part, along with a write that reports
  // success or failure and the text expected: trimmed, with one newline.
  test_support::expect_no_write_through(
      folder, "instructions.md", "instructions.md.part",
      [&] { return reprocess::write_instructions(folder, "  In French.  ").has_value(); }, "In French.\n");
}

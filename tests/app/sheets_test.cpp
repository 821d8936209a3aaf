/*
 * Drives the app's modal sheets from outside: deleting a recording or a folder, naming speakers,
 * and loading the dictionary. A test opens a sheet through the presenter, a scripted step or the
 * view state, emits the signals the screen would send, then compares what the interface globals
 * show with what is on disk. Sheets::current holds the key of the open sheet and is empty when
 * there is none. A confirm or save acts on the sheet that is open at that moment, so the opening
 * has to come first. Each test builds its own Shell or temporary directory, so no files carry over
 * between tests.
 */
#include <fmt/format.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "app/presenters/sheets.h"
#include "tests/app/support/app_fixture.h"

using ::testing::ElementsAre;

namespace fs = std::filesystem;

TEST(Sheets, AlertTextsForConversationAndMemo) {
  Shell s;
  s.sheets().ask_delete(kMeeting);
  EXPECT_EQ(s.g().find<Sheets>()->current, "delete");
  EXPECT_EQ(s.g().find<AlertData>()->title, "Delete “Planning the spring release”?");
  EXPECT_EQ(s.g().find<AlertData>()->message,
            "Its audio, transcript, summary and actions go to the Trash, where you can put them back. The original "
            "recording stays where it is and won't be processed again on its own.");
  s.sheets().ask_delete(kMemo);
  EXPECT_EQ(s.g().find<AlertData>()->message, "Its audio, ideas and things to do go to the Trash, where you can put them back.");
  // Emitted as the screen would emit it, so the signal's connection is tested along with what
  // cancelling does.
  emit s.g().find<AlertData>()->cancel();
  EXPECT_EQ(s.g().find<Sheets>()->current, "");
  // An id the library does not hold opens no sheet, so the key stays empty, as the cancel left it.
  s.sheets().ask_delete("missing");
  EXPECT_EQ(s.g().find<Sheets>()->current, "");
}

TEST(Sheets, ConfirmedDeletionMovesToTrashOnceAndSkipsTheSource) {
  // The two skipped sources start in reverse order on purpose. After the delete the list must be
  // sorted with the meeting's own source added: /a, then /home, then /z.
  Shell s(false, R"({"skippedSources": ["/z/last.m4a", "/a/first.m4a"]})");
  s.list().pick_sidebar("all");
  s.list().select(kMeeting);
  s.sheets().ask_delete(kMeeting);
  emit s.g().find<AlertData>()->confirm();
  emit s.g().find<AlertData>()->confirm();  // a double click runs the delete once
  EXPECT_FALSE(fs::exists(s.library() / kMeeting));
  // The whole recording folder moves, so its meta.json is found under the Trash's files directory
  // by the same id.
  EXPECT_TRUE(fs::exists(s.dir() / "xdg/Trash/files" / kMeeting / "meta.json"));
  EXPECT_FALSE(s.c().view.read()->find(kMeeting));
  EXPECT_EQ(s.g().find<Sheets>()->current, "");
  // The only listed conversation is gone: nothing is selected.
  EXPECT_EQ(s.g().find<App>()->selected_id, "");
  Json prefs = Json::parse(slurp(s.dir() / "settings.json"));
  EXPECT_EQ(prefs["skippedSources"],
            Json::parse(R"(["/a/first.m4a", "/home/user/calls/20261230-093000.m4a", "/z/last.m4a"])"));
}

TEST(Sheets, DeletionSelectsTheNextOrPrevious) {
  Shell s;
  s.list().pick_sidebar("queue");
  auto ids = s.row_ids();
  ASSERT_EQ(ids.size(), 2u);
  // A processing recording is never deleted.
  s.sheets().ask_delete(kRunning);
  // Confirm is sent regardless of what ask_delete did, so the recording's folder has to survive
  // even a confirm that should not have been possible.
  emit s.g().find<AlertData>()->confirm();
  EXPECT_TRUE(fs::exists(s.library() / kRunning));
  s.sheets().ask_delete(kWaiting);
  emit s.g().find<AlertData>()->confirm();
  EXPECT_FALSE(fs::exists(s.library() / kWaiting));
  // With two rows, the one that was not deleted is the expected selection. If the waiting
  // recording was row 0 that is row 1, otherwise row 0, so the check holds for either order.
  EXPECT_EQ(s.g().find<App>()->selected_id.toStdString(), ids[0] == kWaiting ? ids[1] : ids[0]);
}

TEST(Sheets, TrashFailureSaysSoAndKeepsTheRecording) {
  Shell s;
  fs::path folder = s.library() / kMemo;
  // The view still lists the memo while its folder has gone from the disk, so the delete gets as
  // far as the move and fails there.
  fs::rename(folder, s.dir() / "elsewhere");  // the folder is gone under us
  s.sheets().ask_delete(kMemo);
  emit s.g().find<AlertData>()->confirm();
  EXPECT_EQ(s.g().find<Toast>()->text, "Could not delete “Ideas for the garden”.");
  // The entry leaves the view only once the move has worked; after a failure it is still listed.
  EXPECT_TRUE(s.c().view.read()->find(kMemo));
}

TEST(Sheets, SnapshotModePreventsDeletion) {
  Shell s(true);
  s.sheets().ask_delete(kMeeting);
  emit s.g().find<AlertData>()->confirm();
  EXPECT_TRUE(fs::exists(s.library() / kMeeting));
  // The sheet closes on confirm as usual; only the change on disk is held back.
  EXPECT_EQ(s.g().find<Sheets>()->current, "");
}

TEST(Sheets, DeletingAFolder) {
  // Work appears in all three folder preferences, and Home is missing only from the icons.
  // Removing Work must therefore leave one name in each list and an empty object, not a missing
  // key, for the icons.
  Shell s(false, R"({"folders": ["Work", "Home"], "folderOrder": ["Home", "Work"], "folderIcons": {"Work": "briefcase"}})");
  // The library is the fixture's data directory, so this is the same file that is read back below
  // as s.library() / "folders.json".
  s.dir().write("data/folders.json",
                R"({"Work": {"mode": "ai", "groups": [], "prompt": "work"}, "Home": {"mode": "ai", "groups": [], "prompt": "home"}})");
  s.list().open_folder_page("Work");
  // The sheet is put straight into the view state here, and show() then publishes it to the
  // globals; without that call the key checked next would not be brought up to date by this test.
  s.c().view.write()->screens.sheet = Sheet{Sheet::DeleteFolder{"Work"}};
  s.c().show();
  EXPECT_EQ(s.g().find<Sheets>()->current, "delete");
  emit s.g().find<AlertData>()->confirm();
  EXPECT_EQ(s.g().find<App>()->sidebar_key, "all");
  EXPECT_FALSE(s.g().find<App>()->folder_page_open);
  // Deleting a folder takes the filing off its recordings and keeps the recordings themselves.
  EXPECT_FALSE(s.c().view.read()->find(kMeeting)->state->folder);
  Json prefs = Json::parse(slurp(s.dir() / "settings.json"));
  EXPECT_EQ(prefs["folders"], Json::parse(R"(["Home"])"));
  EXPECT_EQ(prefs["folderOrder"], Json::parse(R"(["Home"])"));
  EXPECT_EQ(prefs["folderIcons"], Json::object());
  Json rules = Json::parse(slurp(s.library() / "folders.json"));
  EXPECT_FALSE(rules.contains("Work"));
  EXPECT_TRUE(rules.contains("Home"));
}

TEST(Sheets, AFolderWhoseRulesCannotBeSavedStays) {
  const char* settings = R"({"folders": ["Work", "Home"], "folderOrder": ["Home", "Work"]})";
  // The settings text is kept in a variable because the test later compares the file with it byte
  // for byte, which would also catch a rewrite that only changed the formatting.
  Shell s(false, settings);
  s.dir().write("data/folders.json", "{\"Work\": ");  // does not parse
  std::string state = slurp(s.library() / kMeeting / "state.json");
  s.list().open_folder_page("Work");
  // No show() comes between this and the confirm, so the handler has to find the folder to delete
  // in the view state, not in anything published.
  s.c().view.write()->screens.sheet = Sheet{Sheet::DeleteFolder{"Work"}};
  // Captures only what the confirm prints. The capture must be ended with GetCapturedStderr before
  // another can start.
  testing::internal::CaptureStderr();
  emit s.g().find<AlertData>()->confirm();
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(s.g().find<Sheets>()->current, "");
  // Only the beginning is fixed; the reason after the colon comes from the failed read of the
  // rules.
  EXPECT_TRUE(s.g().find<Toast>()->text.startsWith("Could not delete the folder “Work”: ")) << s.g().find<Toast>()->text.toStdString();
  EXPECT_FALSE(s.g().find<Toast>()->good);
  EXPECT_NE(err.find("Could not delete the folder Work"), std::string::npos) << err;
  // Nothing of the folder went: its page, its preferences, its recordings' filing, its rules file.
  EXPECT_EQ(s.g().find<App>()->sidebar_key, "folder=Work");
  EXPECT_TRUE(s.g().find<App>()->folder_page_open);
  EXPECT_EQ(s.c().view.read()->find(kMeeting)->state->folder, "Work");
  EXPECT_EQ(slurp(s.dir() / "settings.json"), settings);
  EXPECT_EQ(slurp(s.library() / kMeeting / "state.json"), state);
  EXPECT_EQ(slurp(s.library() / "folders.json"), "{\"Work\": ");
  EXPECT_EQ(s.g().find<App>()->folders->count(), 2);
}

TEST(Sheets, DeletingAFolderInSnapshotModeChangesNoFile) {
  Shell s(true, R"({"folders": ["Work"]})");
  s.list().open_folder_page("Work");
  s.c().view.write()->screens.sheet = Sheet{Sheet::DeleteFolder{"Work"}};
  emit s.g().find<AlertData>()->confirm();
  // In snapshot mode the screen behaves as if the folder were gone, going back to "all" with the
  // page closed, while the settings and the recording's state file keep naming it.
  EXPECT_EQ(s.g().find<App>()->sidebar_key, "all");
  EXPECT_FALSE(s.g().find<App>()->folder_page_open);
  EXPECT_EQ(slurp(s.dir() / "settings.json"), R"({"folders": ["Work"]})");
  EXPECT_NE(slurp(s.library() / kMeeting / "state.json").find("Work"), std::string::npos);
}

TEST(Sheets, PublishedKeyAndPeople) {
  Shell s;
  EXPECT_EQ(s.g().find<Sheets>()->current, "");
  EXPECT_FALSE(s.g().find<SpeakersData>()->has_people);
  s.c().view.write()->screens.sheet = Sheet{Sheet::Update{}};
  s.c().show();
  EXPECT_EQ(s.g().find<Sheets>()->current, "update");
  // There is one slot for a sheet, so opening the speakers drops the update sheet without a
  // cancel.
  s.sheets().open_speakers(kMeeting);  // replaces it
  EXPECT_EQ(s.g().find<Sheets>()->current, "speakers");
}

TEST(Sheets, SpeakersSheetRows) {
  Shell s;
  // Another note open: the list keeps this one's speakers without their evidence.
  s.list().select(kMemo);
  ASSERT_TRUE(s.c().view.read()->find(kMeeting)->turns_left_out);
  s.sheets().open_speakers(kMeeting);
  EXPECT_EQ(s.g().find<SpeakersData>()->title, "Planning the spring release");
  RowList* rows = s.g().find<SpeakersData>()->rows;
  ASSERT_EQ(rows->count(), 3);
  // These are copies taken before any edit, which is why the checks after a rename fetch row 1
  // again instead of looking at bart.
  SpeakerRow me = rows->row<SpeakerRow>(0), bart = rows->row<SpeakerRow>(1), third = rows->row<SpeakerRow>(2);
  EXPECT_EQ(me.status, "you, by voice");
  EXPECT_EQ(me.tone, 0);
  EXPECT_EQ(me.detail, "1 min talking · 2 turns");
  EXPECT_EQ(bart.status, "unsure");
  EXPECT_EQ(bart.tone, 2);
  EXPECT_FALSE(bart.confirmed);
  EXPECT_EQ(bart.evidence, "named at 0:42");
  EXPECT_EQ(third.status, "unknown");
  EXPECT_TRUE(third.can_hear);

  // Speakers are addressed by label, not by row: S2 is row 1. Typing a name also confirms it,
  // turning the unsure speaker into a confirmed one.
  emit s.g().find<SpeakersData>()->rename("S2", "Bart");
  EXPECT_EQ(rows->row<SpeakerRow>(1).name, "Bart");
  EXPECT_TRUE(rows->row<SpeakerRow>(1).confirmed);
  // Two toggles cancel out: confirmed goes from true to false and back to true.
  emit s.g().find<SpeakersData>()->toggle_confirmed("S2");
  emit s.g().find<SpeakersData>()->toggle_confirmed("S2");
  EXPECT_TRUE(rows->row<SpeakerRow>(1).confirmed);
  emit s.g().find<SpeakersData>()->rename("S9", "Nobody");  // no such row: nothing
  emit s.g().find<SpeakersData>()->cancel();
  EXPECT_EQ(s.g().find<Sheets>()->current, "");
  emit s.g().find<SpeakersData>()->rename("S2", "Late");  // no sheet open: nothing
  // Closing the sheet does not clear its rows, so the last name given while it was open can still
  // be read.
  EXPECT_EQ(rows->row<SpeakerRow>(1).name, "Bart");
}

TEST(Sheets, SpeakersSaveFailureKeepsTheNamesAndSaysSo) {
  Shell s;
  s.sheets().open_speakers(kMeeting);
  // The padding tells the two sides apart: the file must get the trimmed "Bart", while the sheet
  // still shows the text as typed.
  emit s.g().find<SpeakersData>()->rename("S2", "  Bart  ");
  emit s.g().find<SpeakersData>()->rename("S3", "Chloé/Ann");
  emit s.g().find<SpeakersData>()->save();
  // speakers.json is written whole; the re-render (no pipeline command beside
  // the test program) fails, which the sheet says (the names were saved) and
  // survives.
  std::string written = slurp(s.library() / kMeeting / "speakers.json");
  Json doc = Json::parse(written);
  EXPECT_EQ(doc["S2"]["name"], "Bart");
  EXPECT_EQ(doc["S2"]["confirmed"], true);
  EXPECT_EQ(doc["S3"]["name"], "Chloé/Ann");
  EXPECT_NE(written.find("Chlo\u00e9\\/Ann"), std::string::npos);
  // S1 was not touched in the sheet, so the file gets no entry for it.
  EXPECT_FALSE(doc.contains("S1"));
  EXPECT_TRUE(s.g().find<Toast>()->text.startsWith("Could not update the transcript: ")) << s.g().find<Toast>()->text.toStdString();
  EXPECT_EQ(s.g().find<Sheets>()->current, "speakers");
  EXPECT_EQ(s.g().find<SpeakersData>()->rows->row<SpeakerRow>(1).name, "  Bart  ");
}

TEST(Sheets, SpeakersSaveLeavesAnUnreadableFileAlone) {
  Shell s;
  s.dir().write(std::string("data/") + kMeeting + "/speakers.json", "{ not json");
  s.sheets().open_speakers(kMeeting);
  emit s.g().find<SpeakersData>()->rename("S2", "Bart");
  emit s.g().find<SpeakersData>()->save();
  // Names cannot be merged into a file that does not parse, so the save stops before writing and
  // the bytes stay as they were. The sheet remains open with the typed names.
  EXPECT_EQ(slurp(s.library() / kMeeting / "speakers.json"), "{ not json");
  EXPECT_EQ(s.g().find<Sheets>()->current, "speakers");
  // The names were not saved: the save's own words, and no render is owed.
  EXPECT_TRUE(s.g().find<Toast>()->text.startsWith("Could not save the speakers: ")) << s.g().find<Toast>()->text.toStdString();
}

TEST(Sheets, SpeakersSaveRecordsOnlyChanges) {
  Shell s;
  s.sheets().open_speakers(kMeeting);
  emit s.g().find<SpeakersData>()->rename("S3", "   ");  // blank: clearing a name never set
  emit s.g().find<SpeakersData>()->save();               // nothing changed: no file, no render
  EXPECT_FALSE(fs::exists(s.library() / kMeeting / "speakers.json"));
  // The closed sheet also shows that no render was tried: there is no pipeline command here, and a
  // failed render would have kept the sheet open.
  EXPECT_EQ(s.g().find<Sheets>()->current, "");
}

TEST(Sheets, ScriptedSteps) {
  Shell s;
  // The steps name no recording, so the selected one is what the speakers and delete steps act on.
  s.list().select(kMeeting);
  EXPECT_TRUE(sheets::step(s.c(), "speakers", ""));
  EXPECT_EQ(s.g().find<Sheets>()->current, "speakers");
  EXPECT_TRUE(sheets::step(s.c(), "close", ""));
  EXPECT_EQ(s.g().find<Sheets>()->current, "");
  EXPECT_TRUE(sheets::step(s.c(), "delete", ""));
  EXPECT_EQ(s.g().find<Sheets>()->current, "delete");
  // The result says whether the step's name is known, not whether its argument was of use: a
  // confirm with an odd argument is still accepted, and only "bogus" is refused.
  EXPECT_TRUE(sheets::step(s.c(), "confirm", "no equals sign"));
  EXPECT_FALSE(sheets::step(s.c(), "bogus", ""));
}

TEST(Sheets, ADictionaryThatDoesNotParseIsAnErrorAndStaysAsItIs) {
  TempDir dir;
  // The bracket is never closed, which makes this invalid YAML, not merely a dictionary of an
  // unexpected shape.
  const std::string bad = "people:\n  - name: [unclosed\n";
  dir.write("dictionary.yml", bad);

  testing::internal::CaptureStderr();
  Screens screens = Screens::make(dir.path());
  std::string err = testing::internal::GetCapturedStderr();
  ASSERT_TRUE(screens.dictionary.error);
  EXPECT_NE(screens.dictionary.error->find("dictionary.yml"), std::string::npos) << *screens.dictionary.error;
  EXPECT_TRUE(screens.dictionary.entries.people.empty());
  // The whole output is compared, so the error has to be printed exactly once and in the same
  // words the screen holds.
  EXPECT_EQ(err, "Could not read the dictionary: " + *screens.dictionary.error + "\n");
  EXPECT_EQ(slurp(dir / "dictionary.yml"), bad);

  // A missing file is the empty dictionary, not an error.
  TempDir empty;
  DictionaryScreen none = DictionaryScreen::make(empty.path());
  EXPECT_FALSE(none.error);
  EXPECT_TRUE(none.entries.people.empty());
  EXPECT_FALSE(Screens::make(empty.path()).dictionary.error);
}

TEST(Sheets, DeletingAMiddleRowOfTheQueueSelectsTheNextInQueueOrder) {
  Shell s;
  // Five more in line, queued in an order that is neither their recording
  // order nor the order of their ids.
  const std::pair<const char*, const char*> waiting[] = {
      {"20261201-100000", "2026-12-31T10:05:00+01:00"}, {"20261202-100000", "2026-12-31T10:01:00+01:00"},
      {"20261203-100000", "2026-12-31T10:04:00+01:00"}, {"20261204-100000", "2026-12-31T10:02:00+01:00"},
      {"20261205-100000", "2026-12-31T10:03:00+01:00"},
  };
  // The recording date is cut out of the id: "20261203-100000" gives 2026, 12 and 03. Doubled
  // braces are fmt's way of writing a literal one. By queued_at the five run 1202 (10:01), 1204
  // (10:02), 1205 (10:03), 1203 (10:04), 1201 (10:05).
  for (auto [id, queued] : waiting)
    s.dir().write(fmt::format("data/{}/meta.json", id),
                  fmt::format(R"({{"id": "{}", "title": "In line {}", "recorded_at": "{}-{}-{}T10:00:00+01:00",
 "duration": 60, "source": "file", "status": "waiting", "queued_at": "{}"}})",
                              id, id, std::string_view(id).substr(0, 4), std::string_view(id).substr(4, 2),
                              std::string_view(id).substr(6, 2), queued));
  // The folders were written after the Shell had started, so the app has to be told of them before
  // the queue is listed.
  s.c().queue_changed(queue::Changed{{}, true});
  s.list().pick_sidebar("queue");
  // Processing first, then by the time each was queued.
  EXPECT_THAT(s.row_ids(), ElementsAre(kRunning, kWaiting, "20261202-100000", "20261204-100000", "20261205-100000",
                                       "20261203-100000", "20261201-100000"));

  // By id this is the latest of the five, but in the queue 20261203 comes right after it, so a
  // selection that went by date would land elsewhere.
  s.list().select("20261205-100000");
  s.sheets().ask_delete("20261205-100000");
  emit s.g().find<AlertData>()->confirm();
  EXPECT_FALSE(fs::exists(s.library() / "20261205-100000"));
  EXPECT_EQ(s.g().find<App>()->selected_id, "20261203-100000");  // the next in line, not the next by date
  EXPECT_THAT(s.row_ids(), ElementsAre(kRunning, kWaiting, "20261202-100000", "20261204-100000", "20261203-100000",
                                       "20261201-100000"));

  // The last row: the one before it.
  s.list().select("20261201-100000");
  s.sheets().ask_delete("20261201-100000");
  emit s.g().find<AlertData>()->confirm();
  EXPECT_EQ(s.g().find<App>()->selected_id, "20261203-100000");
  EXPECT_THAT(s.row_ids(),
              ElementsAre(kRunning, kWaiting, "20261202-100000", "20261204-100000", "20261203-100000"));
}

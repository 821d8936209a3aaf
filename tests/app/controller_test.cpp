/*
 * Drives the controller through its presenters and checks what reaches the objects the window's
 * QML reads, such as App, Note, Toast, Theme and MyActions. The tests each start from their own
 * Shell, so selection, search and toasts do not leak between them. Presenter calls such as
 * pick_sidebar bring the window up to date themselves, while a test that writes the view or the
 * updater directly calls show() or picks a sidebar entry before it looks. The toast test waits in
 * real time because it checks timers.
 */
#include <QSignalSpy>
#include <QTest>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "app/model/my_actions.h"
#include "core/strings.h"
#include "platform/audio/fake.h"
#include "tests/app/support/app_fixture.h"

using ::testing::ElementsAre;

TEST(Routing, StartUpFillsTheWindowAndSelectsTheFirstListed) {
  Shell s;
  EXPECT_EQ(s.g().find<App>()->sidebar_key, "all");
  EXPECT_EQ(s.g().find<App>()->list_title, "Conversations");
  EXPECT_EQ(s.g().find<App>()->list_subtitle, "you and the others");
  EXPECT_EQ(s.g().find<App>()->selected_id, kMeeting);
  EXPECT_EQ(s.g().find<App>()->memo_count, 1);
  EXPECT_EQ(s.g().find<App>()->queue_count, 2);
  EXPECT_EQ(s.g().find<Sheets>()->current, "");
  EXPECT_EQ(s.g().find<App>()->folders->count(), 1);
  FolderItem work = s.g().find<App>()->folders->row<FolderItem>(0);
  EXPECT_EQ(work.name, "Work");
  EXPECT_EQ(work.icon, "folder");
  EXPECT_EQ(work.count, 1);
}

TEST(Routing, SelectSearchAndSidebar) {
  Shell s;
  // Deselecting has to unload the note pane as well as clear the id.
  s.list().select(std::nullopt);
  EXPECT_EQ(s.g().find<App>()->selected_id, "");
  EXPECT_FALSE(s.g().find<Note>()->loaded);

  QSignalSpy written(s.g().find<App>(), &App::search_text_changed);
  PUT(s.g().find<App>(), search_text, QStringLiteral("zebra"));  // the field's own edit
  // Drops any signal the edit itself raised, so the count below covers only what search() writes.
  written.clear();
  s.list().search("zebra");
  EXPECT_EQ(written.count(), 0);  // an equal value is not written back
  EXPECT_EQ(s.g().find<App>()->rows->count(), 0);
  EXPECT_EQ(s.g().find<App>()->empty_title, "Nothing matches “zebra”.");
  EXPECT_EQ(s.g().find<App>()->empty_body, "");
  EXPECT_EQ(s.g().find<App>()->empty_icon, "");

  // The search is cleared first so that the empty texts below come from the folder and not from a
  // search without hits.
  s.list().search("");
  s.list().pick_sidebar("folder=Home");  // a folder without the selected recording
  EXPECT_EQ(s.g().find<App>()->selected_id, "");
  EXPECT_EQ(s.g().find<App>()->list_icon, "folder.fill");
  EXPECT_EQ(s.g().find<App>()->list_title, "Home");
  EXPECT_TRUE(s.g().find<App>()->list_is_folder);
  EXPECT_EQ(s.g().find<App>()->empty_title, "No recording in Home yet.");
  s.list().pick_sidebar("memos");
  EXPECT_EQ(s.g().find<App>()->selected_id, kMemo);
  // An unknown key falls back to "all" instead of leaving the window on a section that does not
  // exist.
  s.list().pick_sidebar("no-such-key");
  EXPECT_EQ(s.g().find<App>()->sidebar_key, "all");
}

TEST(Routing, OpenSwitchesSidebarClearsSearchAndJumpsToTheTurn) {
  Shell s;
  // The folder and the search are both set so that open() has something to undo: the memo is
  // reached through another section and with the search emptied.
  s.list().pick_sidebar("folder=Work");
  s.list().search("garden");
  s.list().open(kMemo, std::nullopt);
  EXPECT_EQ(s.g().find<App>()->sidebar_key, "memos");
  EXPECT_EQ(s.g().find<App>()->search_text, "");
  EXPECT_EQ(s.g().find<App>()->selected_id, kMemo);
  EXPECT_EQ(s.g().find<App>()->jump_time, 0);  // the memo has no transcript; no time given

  s.list().open(kMeeting, 50.0);  // inside the third turn (40–75 s)
  EXPECT_EQ(s.g().find<App>()->sidebar_key, "all");
  // The jump goes to the start of the turn that holds the time, so 50.0 becomes 40.0.
  EXPECT_EQ(s.g().find<App>()->jump_time, 40.0);
  s.list().open(kMemo, 12.5);  // no transcript: the time itself
  EXPECT_EQ(s.g().find<App>()->jump_time, 12.5);

  // Ids that are not loaded recordings change nothing and build no path.
  for (const char* id : {"missing", "../data", "/etc", ""}) {
    s.list().open(id, 3.0);
    // The memo was the last recording opened, so it must still be the selected one after each
    // refused id.
    EXPECT_EQ(s.g().find<App>()->selected_id, kMemo) << id;
  }
}

TEST(Routing, SeekMovesTheJumpAndThePlayer) {
  Shell s;
  // One seek has to reach two places, the jump time the window reads and the clock of the player
  // in the note's state.
  s.note().seek(33.5);
  EXPECT_EQ(s.g().find<App>()->jump_time, 33.5);
  EXPECT_EQ(s.c().note.read()->player.clock, 33.5);
}

TEST(Routing, FollowScaleSnapsLengthsToPixels) {
  Shell s(false, R"({"sidebarWidth": 211, "listWidth": 340})");
  // A scale of 0 differs from the app's real one, so follow_scale() has a change to act on.
  PUT(s.g().find<Theme>(), scale, 0.0);
  s.c().follow_scale();
  double scale = s.c().app->scale();
  EXPECT_EQ(s.g().find<Theme>()->scale, scale);
  // The width is rounded in device pixels and then divided back. At a scale of 1.5, 211 gives
  // 316.5, which rounds to 317 and comes back as about 211.33.
  EXPECT_DOUBLE_EQ(s.g().find<App>()->sidebar_width, std::round(211 * scale) / scale);
  // The same scale again changes nothing.
  PUT(s.g().find<App>(), note_left, 1.0);
  // note_left now holds a marker value; its survival shows that the lengths were not worked out
  // again.
  s.c().follow_scale();
  EXPECT_EQ(s.g().find<App>()->note_left, 1.0);
}

TEST(Routing, ToastsStayOrHideAfterFiveSeconds) {
  Shell s;
  s.c().say("Could not delete “x”.");
  EXPECT_FALSE(s.g().find<Toast>()->good);
  EXPECT_EQ(s.g().find<Toast>()->text, "Could not delete “x”.");

  s.c().say_good("first");
  // The second toast comes at 2 s, so its own five seconds end at 7 s. The checks fall at about
  // 5.3 s, after the first timer, and 7.5 s, after the second.
  QTest::qWait(2000);
  s.c().say_good("second");
  QTest::qWait(3300);  // the first timer fired and found another text
  EXPECT_EQ(s.g().find<Toast>()->text, "second");
  QTest::qWait(2200);
  EXPECT_EQ(s.g().find<Toast>()->text, "");

  // With equal texts, comparing the text alone would let the old timer hide the new toast; the
  // good flag has to count too.
  s.c().say_good("same");
  s.c().say("same");  // the success look went off: the toast stays
  QTest::qWait(5300);
  EXPECT_EQ(s.g().find<Toast>()->text, "same");
  emit s.g().find<Toast>()->dismissed();
  EXPECT_EQ(s.g().find<Toast>()->text, "");
}

TEST(ViewState, ReviewQueueAndFolderHeaders) {
  Shell s;
  s.list().pick_sidebar("review");
  EXPECT_EQ(s.g().find<App>()->list_subtitle, "1 to look at");
  s.list().pick_sidebar("queue");
  EXPECT_EQ(s.g().find<App>()->list_title, "Import queue");
  EXPECT_EQ(s.g().find<App>()->list_action, "Pause");
  EXPECT_EQ(s.g().find<App>()->list_action_icon, "pause.fill");
  EXPECT_EQ(s.g().find<App>()->list_subtitle, "2 in line");
  s.c().view.write()->running = kRunning;
  s.c().show();
  // While a recording is being processed the header offers neither Pause nor Resume.
  EXPECT_EQ(s.g().find<App>()->list_action, "");
  EXPECT_EQ(s.g().find<App>()->list_subtitle.toStdString(), std::string(kRunning) + " is processing · 2 in line");
  {
    // The braces end the write handle's life before show() runs.
    auto v = s.c().view.write();
    v->running.reset();
    v->prefs.set("queuePaused", true);
  }
  s.c().show();
  EXPECT_EQ(s.g().find<App>()->list_action, "Resume");
  EXPECT_EQ(s.g().find<App>()->list_action_icon, "play.fill");
  EXPECT_EQ(s.g().find<App>()->list_subtitle, "paused · 2 in line");
  EXPECT_EQ(s.g().find<App>()->processing_title.isEmpty(), false);
}

TEST(ViewState, NothingToReview) {
  Shell s;
  {
    auto v = s.c().view.write();
    // The meeting is the one recording to look at in the fixture, so removing it empties the
    // review list.
    std::erase_if(v->recordings, [](const Recording& r) { return r.meta.id == kMeeting; });
  }
  s.list().pick_sidebar("review");
  EXPECT_EQ(s.g().find<App>()->list_subtitle, "all clear");
  EXPECT_EQ(s.g().find<App>()->empty_title, "Nothing to review.");
  EXPECT_EQ(s.g().find<App>()->empty_icon, "checkmark");
}

TEST(ViewState, MyActionsLines) {
  Shell s;
  s.list().pick_sidebar("actions");
  // Headings and actions share this list: the four rows below are two recording titles, each
  // followed by an open action, while open_count counts the two actions alone.
  RowList* lines = s.g().find<MyActions>()->lines;
  std::vector<std::string> texts;
  for (int i = 0; i < lines->count(); ++i) texts.push_back(lines->row<ActionLine>(i).text.toStdString());
  // a3 is ticked and hidden; a2 belongs to someone else.
  EXPECT_THAT(texts, ElementsAre("Planning the spring release", "Send the release notes", "Ideas for the garden",
                                 "Buy tulip bulbs"));
  ActionLine send = lines->row<ActionLine>(1);
  EXPECT_EQ(send.tag, "You");
  EXPECT_EQ(send.meta, "due Friday");
  EXPECT_EQ(send.time, "1:15");
  EXPECT_EQ(s.g().find<MyActions>()->open_count, 2);

  emit s.g().find<MyActions>()->toggle_show_done();
  EXPECT_TRUE(s.g().find<MyActions>()->show_done);
  EXPECT_EQ(lines->count(), 5);
  // The ticked action appears under its own recording's heading, not at the end of the list.
  EXPECT_TRUE(lines->row<ActionLine>(2).done);

  s.list().pick_sidebar("all");
  EXPECT_EQ(lines->count(), 0);
  // The count outlives the rows, so it must not be derived from the lines on show.
  EXPECT_EQ(s.g().find<MyActions>()->open_count, 2);
}

TEST(ViewState, ActionLineOwnerTagOrMeta) {
  Shell s;
  auto v = s.c().view.write();
  // r refers into the view, so v has to stay alive as long as r is used.
  Recording& r = *v->find(kMeeting);
  auto names = note::names(r);
  Action theirs = r.note->actions[1];  // S2
  // A short owner name goes into the tag and a longer one into meta, with the other left empty.
  // The limit is 12 characters: 12 still fits the tag, 13 does not.
  EXPECT_EQ(actions::action_line(r, theirs, names).meta, "Bartholomew Ruiz");  // 16 characters
  EXPECT_EQ(actions::action_line(r, theirs, names).tag, "");
  EXPECT_EQ(actions::action_line(r, theirs, names).time, "1:02:05");
  for (auto& sp : r.transcript->speakers)
    if (sp.label == "S2") sp.display = "Bartholomew1";  // 12 characters
  // The names are taken again after each change of display, so that action_line gets the new one.
  names = note::names(r);
  EXPECT_EQ(actions::action_line(r, theirs, names).tag, "Bartholomew1");
  EXPECT_EQ(actions::action_line(r, theirs, names).meta, "");
  for (auto& sp : r.transcript->speakers)
    if (sp.label == "S2") sp.display = "Bartholomew12";
  names = note::names(r);
  EXPECT_EQ(actions::action_line(r, theirs, names).meta, "Bartholomew12");
  EXPECT_EQ(strings::clock_text(75), "1:15");
  EXPECT_EQ(strings::clock_text(-3), "0:00");
  // An action's time far past any call, or not a number, shows as a held
  // clock, as the note pane shows it; never a wrapped, negative one.
  const std::pair<double, const char*> times[] = {
      {75, "1:15"}, {1e300, "2555555555555555:33:20"}, {NAN, "0:00"}, {-1e300, "0:00"}};
  // The held clock equals 9.2e18 seconds, which still fits a signed 64-bit integer; converting
  // 1e300 to one directly would be undefined behaviour.
  for (auto [at, text] : times) {
    theirs.at = {at};
    EXPECT_EQ(actions::action_line(r, theirs, names).time, text) << at;
  }
}

TEST(ViewState, IdleTest) {
  Shell s;
  EXPECT_TRUE(s.c().idle());
  s.c().queue.write()->current = kRunning;
  EXPECT_FALSE(s.c().idle());
  s.c().queue.write()->current.reset();
  // A call starting on a stand-in audio system.
  audio::use(std::make_shared<audio::Fake>());
  s.c().calls.write()->recorder->start(std::nullopt);
  EXPECT_FALSE(s.c().idle());
  // Starting takes several ticks, so the recorder is driven until it leaves that state before it
  // is replaced.
  while (s.c().calls.read()->recorder->state() == record::RecorderState::Starting) {
    s.c().calls.write()->recorder->tick();
    QTest::qWait(5);
  }
  s.c().calls.write()->recorder = std::make_unique<record::Recorder>(s.dir().path() / "calls");
  audio::use(nullptr);
  EXPECT_TRUE(s.c().idle());
  s.c().models.write()->state = models::State::Downloading;
  EXPECT_FALSE(s.c().idle());
}

TEST(Routing, UpdateVersionShowsTheAnnouncedOrFoundRelease) {
  Shell s;
  EXPECT_FALSE(s.c().updater.read()->installed);  // run from a build, not an installed tree
  EXPECT_EQ(s.g().find<App>()->update_version, "");
  s.c().updater.write()->release = updates::Release{.version = "9", .short_version = "0.9"};
  s.c().show();
  // The window shows short_version, "0.9", and not version, "9".
  EXPECT_EQ(s.g().find<App>()->update_version, "0.9");
  s.updater().show_update("");
  EXPECT_EQ(s.g().find<App>()->update_version, "0.4");
}

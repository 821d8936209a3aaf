#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "app/model/words.h"
#include "tests/app/support/app_fixture.h"

TEST(ScreenWords, ButLastAndPushed) {
  struct Case {
    const char* text;
    const char* but_last;
    const char* pushed;
  };
  const Case cases[] = {
      {"", "", ""},
      {"one", "", "one"},
      {"one two", "one", "one two"},
      {"one two three", "one two", "one\ntwo three"},
      {"one two three four", "one two three", "one two\nthree four"},
      {"  lead two three  ", "  lead two", "  lead\ntwo three  "},
      {"   only", "", "   only"},
  };
  Shell s;
  for (const auto& c : cases) {
    EXPECT_EQ(s.g().words->but_last(c.text).toStdString(), c.but_last) << c.text;
    EXPECT_EQ(s.g().words->pushed(c.text).toStdString(), c.pushed) << c.text;
  }
}

TEST(Wiring, MyActionsTickAndOpen) {
  Shell s;
  emit s.g().my_actions->tick(kMeeting, "a1", true);
  EXPECT_NE(slurp(s.library() / kMeeting / "state.json").find("\"a1\""), std::string::npos);
  EXPECT_EQ(s.g().my_actions->open_count, 1);
  emit s.g().my_actions->tick("missing", "a1", true);  // nothing written, still refreshed

  s.note().seek(7);
  emit s.g().my_actions->open_recording(kMeeting, -1);  // no time: the jump stays
  EXPECT_EQ(s.g().app->jump_time, 7);
  emit s.g().my_actions->open_recording(kMeeting, 0);
  EXPECT_EQ(s.g().app->jump_time, 0);
}

TEST(Wiring, ShowLogWithoutSelectionDoesNothing) {
  Shell s;
  s.list().select(std::nullopt);
  testing::internal::CaptureStderr();
  emit s.g().processing->show_log();
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

TEST(Wiring, HandlersDoNothingOnceTheControllerIsGone) {
  Shell s;
  Globals g = s.g();
  auto window = std::move(s.c().app);  // keep the globals alive
  s.controller().reset();
  emit g.app->sidebar_picked("memos");
  emit g.alert->confirm();
  EXPECT_TRUE(g.row_menu->entries(kMeeting).isEmpty());
  EXPECT_EQ(g.words->but_last("a b").toStdString(), "a");
}

TEST(Wiring, AnActionThatReachesAStubSaysSoOnceARefreshStaysSilent) {
  Shell s;
  testing::internal::CaptureStderr();
  s.c().show();
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");

  struct Case {
    std::function<void()> act;
    const char* line;
  };
  const Case cases[] = {
      {[&] { emit s.g().app->add_recording(); }, "not built yet: the add sheet\n"},
      {[&] { emit s.g().note->reprocess(); }, "not built yet: the redo sheet\n"},
      {[&] { emit s.g().app->update_clicked(); }, "not built yet: the update sheet\n"},
      {[&] { s.menu().row_menu_picked(kWaiting, "now"); }, "not built yet: Process Now\n"},
      {[&] { s.menu().menu_item_picked("settings"); }, "not built yet: the menu item settings\n"},
  };
  for (const auto& c : cases) {
    testing::internal::CaptureStderr();
    c.act();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), c.line);
  }
}

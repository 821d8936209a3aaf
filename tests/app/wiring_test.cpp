#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "app/wiring.h"
#include "tests/app/support/app_fixture.h"

TEST(Wiring, MyActionsTickAndOpen) {
  Shell s;
  emit s.g().my_actions->tick(kMeeting, "a1", true);
  EXPECT_NE(slurp(s.library() / kMeeting / "state.json").find("\"a1\""), std::string::npos);
  EXPECT_EQ(s.g().my_actions->open_count, 1);
  emit s.g().my_actions->tick("missing", "a1", true);  // nothing written, still refreshed

  s.c().seek(7);
  emit s.g().my_actions->open_recording(kMeeting, -1);  // no time: the jump stays
  EXPECT_EQ(s.g().app->jump_time, 7);
  emit s.g().my_actions->open_recording(kMeeting, 0);
  EXPECT_EQ(s.g().app->jump_time, 0);
}

TEST(Wiring, ShowLogWithoutSelectionDoesNothing) {
  Shell s;
  s.c().select(std::nullopt);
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
}

// The note presenter: the selected recording's actions ticked and doubts
// checked on disk, the player's play and pause.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "core/json.h"
#include "tests/app/support/note_library.h"

namespace {

Json state_of(Shell& s, const char* id) { return Json::parse(slurp(s.library() / id / "state.json")); }

}  // namespace

TEST(NotePresenter, TickActionTogglesTheSelectedRecordingsAction) {
  Shell s;
  s.list().select(kMeeting);
  EXPECT_EQ(s.g().find<MyActions>()->open_count, 2);
  s.note().tick_action("a1");
  EXPECT_TRUE(state_of(s, kMeeting)["actions_done"].contains("a1"));
  EXPECT_TRUE(s.c().view.read()->find(kMeeting)->state->actions_done.contains("a1"));
  EXPECT_EQ(s.g().find<MyActions>()->open_count, 1);
  s.note().tick_action("a3");  // ticked in the fixture: unticked
  EXPECT_FALSE(state_of(s, kMeeting)["actions_done"].contains("a3"));
  s.note().tick_action("a1");
  EXPECT_FALSE(state_of(s, kMeeting)["actions_done"].contains("a1"));
  EXPECT_EQ(s.g().find<MyActions>()->open_count, 3);  // a1 and a3 open again

  // Nothing selected: nothing written.
  std::string before = slurp(s.library() / kMeeting / "state.json");
  s.list().select(std::nullopt);
  s.note().tick_action("a1");
  EXPECT_EQ(slurp(s.library() / kMeeting / "state.json"), before);
}

TEST(NotePresenter, ToggleCheckedSavesTheDoubtUnderItsKey) {
  Shell s;
  s.list().select(kMeeting);
  s.note().toggle_checked("at 13.0");
  EXPECT_EQ(state_of(s, kMeeting)["checked_doubts"], Json::parse(R"(["at 13.0"])"));
  s.note().toggle_checked("at 13.0");
  EXPECT_FALSE(state_of(s, kMeeting).contains("checked_doubts"));

  // A doubt checked by its text in an older file counts as checked: the
  // toggle unchecks it and drops the text entry too.
  {
    auto v = s.c().view.write();
    v->find(kMeeting)->state.edit().checked_doubts = std::vector<std::string>{"«Kavroo» may be misheard"};
  }
  s.note().toggle_checked("at 13.0");
  EXPECT_FALSE(state_of(s, kMeeting).contains("checked_doubts"));
  EXPECT_FALSE(s.c().view.read()->find(kMeeting)->state->checked_doubts);

  // Keys that are no doubt's (its text, another time) change nothing.
  std::string before = slurp(s.library() / kMeeting / "state.json");
  for (const char* key : {"«Kavroo» may be misheard", "at 13", "at 13.5", "at 1", ""}) {
    s.note().toggle_checked(key);
    EXPECT_EQ(slurp(s.library() / kMeeting / "state.json"), before) << key;
  }
  // A memo without doubts: nothing.
  s.list().select(kMemo);
  s.note().toggle_checked("at 13.0");
  EXPECT_FALSE(std::filesystem::exists(s.library() / kMemo / "state.json") &&
               state_of(s, kMemo).contains("checked_doubts"));
}

TEST(NotePresenter, TogglePlayOnlyWithAudioAndTheMenuFollows) {
  Shell s;
  s.list().select(kMeeting);
  s.note().toggle_play();
  EXPECT_FALSE(s.c().note.read()->player.playing);  // no audio loaded
  {
    auto n = s.c().note.write();
    n->player.audio = std::make_unique<FakeAudio>();
    n->player.recording = kMeeting;
  }
  s.note().toggle_play();
  EXPECT_TRUE(s.c().note.read()->player.playing);
  EXPECT_TRUE(s.g().find<AppMenu>()->play_enabled);
  EXPECT_TRUE(s.g().find<AppMenu>()->playing);
  s.note().toggle_play();
  EXPECT_FALSE(s.g().find<AppMenu>()->playing);
}

TEST(NotePresenter, ShowsTheSelectedTitleOrTheEmptyState) {
  Shell s;
  s.list().select(kMemo);
  EXPECT_EQ(s.g().find<Note>()->state, 1);
  EXPECT_TRUE(s.g().find<Note>()->is_memo);
  // The title's last word is drawn apart.
  EXPECT_EQ(s.g().find<Note>()->title, "Ideas for the");
  EXPECT_EQ(s.g().find<Note>()->subtitle, "garden");
  EXPECT_GT(s.g().find<Note>()->title_width, 0);
  EXPECT_GT(s.g().find<Note>()->subtitle_width, 0.56);
  EXPECT_FALSE(s.g().find<Note>()->loaded);  // no audio in the fixture
  s.list().select("missing");
  EXPECT_EQ(s.g().find<Note>()->state, 0);
  EXPECT_EQ(s.g().find<Note>()->empty_title, "Select a conversation.");
  EXPECT_EQ(s.g().find<Note>()->empty_text, "Pick one in the list to read its summary and transcript side by side.");
}

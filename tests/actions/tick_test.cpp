// Ticks from My actions through the Controller on a copy of the fixture
// library: a tick is written and the line follows; a tick that cannot be
// written shows its toast and leaves the line and the file as they were.
#include <gtest/gtest.h>

#include <filesystem>

#include "app/ui/window/my_actions.h"
#include "app/ui/window/toast.h"
#include "tests/app/support/app_fixture.h"

namespace fs = std::filesystem;

namespace {

// The action lines of a recording, as key and done.
std::vector<std::pair<std::string, bool>> lines_of(MyActions* m, const QString& recording) {
  std::vector<std::pair<std::string, bool>> out;
  for (int i = 0; i < m->lines->count(); ++i) {
    auto l = m->lines->row<ActionLine>(i);
    if (l.recording == recording && !l.head) out.push_back({l.key.toStdString(), l.done});
  }
  return out;
}

}  // namespace

TEST(ActionsTick, ATickIsWrittenAndTheLineFollows) {
  Shell s;
  s.list().pick_sidebar("actions");
  MyActions* m = s.g().my_actions;
  auto before = lines_of(m, kMeeting);
  ASSERT_FALSE(before.empty());
  std::string key = before[0].first;
  int open = m->open_count;

  emit m->tick(kMeeting, QString::fromStdString(key), true);
  EXPECT_NE(slurp(s.library() / kMeeting / "state.json").find('"' + key + '"'), std::string::npos);
  EXPECT_EQ(m->open_count, open - 1);
  for (const auto& [k, done] : lines_of(m, kMeeting)) EXPECT_NE(k, key);  // gone while done ones are hidden
  EXPECT_EQ(s.g().toast->text, "");

  emit m->toggle_show_done();
  EXPECT_TRUE(m->show_done);
  auto shown = lines_of(m, kMeeting);
  EXPECT_NE(std::find(shown.begin(), shown.end(), std::pair(key, true)), shown.end());
  emit m->tick(kMeeting, QString::fromStdString(key), false);
  EXPECT_EQ(m->open_count, open);
  emit m->toggle_show_done();
  EXPECT_EQ(lines_of(m, kMeeting), before);
}

TEST(ActionsTick, ATickThatCannotBeSavedShowsItsToastAndChangesNothing) {
  Shell s;
  s.list().pick_sidebar("actions");
  MyActions* m = s.g().my_actions;
  auto before = lines_of(m, kMeeting);
  ASSERT_FALSE(before.empty());
  int open = m->open_count;
  // state.json is a folder: it can be neither read nor replaced (also as root).
  fs::path state = s.library() / kMeeting / "state.json";
  fs::remove_all(state);
  fs::create_directories(state / "inside");

  testing::internal::CaptureStderr();
  emit m->tick(kMeeting, QString::fromStdString(before[0].first), true);
  std::string err = testing::internal::GetCapturedStderr();

  QString toast = s.g().toast->text;
  EXPECT_TRUE(toast.startsWith("Could not save: ")) << toast.toStdString();
  EXPECT_GT(toast.size(), QString("Could not save: ").size());
  EXPECT_FALSE(s.g().toast->good);
  EXPECT_NE(err.find("Could not save: "), std::string::npos) << err;
  EXPECT_EQ(lines_of(m, kMeeting), before);
  EXPECT_EQ(m->open_count, open);
  EXPECT_TRUE(fs::is_directory(state / "inside"));

  // The toast stays through later refreshes.
  s.c().show();
  EXPECT_EQ(s.g().toast->text, toast);
}

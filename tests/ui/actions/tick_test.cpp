// Ticks from My actions through the Controller on a copy of the fixture
// library: a tick is written and the line follows; a tick that cannot be
// written shows its toast and leaves the line and the file as they were.
#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <fmt/format.h>

#include <filesystem>
#include <functional>

#include "app/model/my_actions.h"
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
  MyActions* m = s.g().find<MyActions>();
  auto before = lines_of(m, kMeeting);
  ASSERT_FALSE(before.empty());
  std::string key = before[0].first;
  int open = m->open_count;

  emit m->tick(kMeeting, QString::fromStdString(key), true);
  EXPECT_NE(slurp(s.library() / kMeeting / "state.json").find('"' + key + '"'), std::string::npos);
  EXPECT_EQ(m->open_count, open - 1);
  for (const auto& [k, done] : lines_of(m, kMeeting)) EXPECT_NE(k, key);  // gone while done ones are hidden
  EXPECT_EQ(s.g().find<Toast>()->text, "");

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
  MyActions* m = s.g().find<MyActions>();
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

  QString toast = s.g().find<Toast>()->text;
  EXPECT_TRUE(toast.startsWith("Could not save: ")) << toast.toStdString();
  EXPECT_GT(toast.size(), QString("Could not save: ").size());
  EXPECT_FALSE(s.g().find<Toast>()->good);
  EXPECT_NE(err.find("Could not save: "), std::string::npos) << err;
  EXPECT_EQ(lines_of(m, kMeeting), before);
  EXPECT_EQ(m->open_count, open);
  EXPECT_TRUE(fs::is_directory(state / "inside"));

  // The toast stays through later refreshes.
  s.c().show();
  EXPECT_EQ(s.g().find<Toast>()->text, toast);
}

namespace {

// The list as made afresh from the loaded recordings.
std::vector<ActionLine> fresh_lines(Shell& s) {
  auto v = s.c().view.read();
  std::vector<ActionLine> out;
  for (const auto& l : actions::lines(v->recordings, v->screens.show_done, moment::today()))
    out.push_back(actions::row(l));
  return out;
}

std::vector<ActionLine> shown_lines(MyActions* m) {
  std::vector<ActionLine> out;
  for (int i = 0; i < m->lines->count(); ++i) out.push_back(m->lines->row<ActionLine>(i));
  return out;
}

std::string text_of(const std::vector<ActionLine>& lines) {
  std::string out;
  for (const auto& l : lines)
    out += fmt::format("{}{}/{}:{} ", l.head ? "head " : "", l.recording.toStdString(), l.key.toStdString(), l.done);
  return out;
}

}  // namespace

// A tick remakes only its recording's lines; whatever the steps, the list
// is the one made afresh, and the model's announcements stay consistent.
TEST(ActionsTick, AfterTicksTheLinesAreThoseMadeAfresh) {
  Shell s;
  s.list().pick_sidebar("actions");
  MyActions* m = s.g().find<MyActions>();
  QAbstractItemModelTester tester(m->lines, QAbstractItemModelTester::FailureReportingMode::Fatal);
  auto lines = lines_of(m, kMeeting);
  ASSERT_EQ(lines.size(), 1u);
  std::string meeting_key = lines[0].first;
  auto memo_lines = lines_of(m, kMemo);
  ASSERT_EQ(memo_lines.size(), 1u);
  QString memo_key = QString::fromStdString(memo_lines[0].first), key = QString::fromStdString(meeting_key);
  auto tick = [&](const char* recording, const QString& k, bool done) {
    return [=] { emit m->tick(recording, k, done); };
  };
  struct Step {
    const char* name;
    std::function<void()> run;
  };
  const Step steps[] = {
      {"the memo's only action done: its block goes", tick(kMemo, memo_key, true)},
      {"and open again: its block comes back", tick(kMemo, memo_key, false)},
      {"the first block's only open action done", tick(kMeeting, key, true)},
      {"the same tick again", tick(kMeeting, key, true)},
      {"done ones shown", [&] { emit m->toggle_show_done(); }},
      {"a shown action opened again", tick(kMeeting, key, false)},
      {"a shown one done again", tick(kMeeting, key, true)},
      {"an unknown recording", tick("nowhere", key, true)},
      {"an unknown key", tick(kMeeting, "no-such-action", true)},
      {"a change beside the ticks",
       [&] {
         s.c().view.write()->find(kMemo)->state.edit().actions_done[memo_key.toStdString()] = "2026-12-31T10:00:00+01:00";
         s.c().show();
       }},
      {"a redraw with nothing changed", [&] { s.c().show(); }},
      {"done ones hidden", [&] { emit m->toggle_show_done(); }},
      {"the memo's action done while hidden", tick(kMemo, memo_key, true)},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    step.run();
    EXPECT_EQ(text_of(shown_lines(m)), text_of(fresh_lines(s)));
    EXPECT_EQ(shown_lines(m), fresh_lines(s));
  }
}

// The re-process sheet in the main window with its logic over a temporary
// library (real meta.json, state.json and corrections.json): a preset that
// gives back the opened text shows in a field the user emptied, a run whose
// writes fail leaves every file as it was, and widths that are not lengths
// leave the chips where they are.
#include <cmath>
#include <limits>

#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include "app/model/reprocess_sheet.h"
#include "tests/app/support/app_fixture.h"
#include "tests/ui/controls/support/controls.h"
#include "core/files.h"

namespace fs = std::filesystem;

namespace {

using controls_test::all_in;

QQuickItem* find(QQuickItem* under, const QString& name) { return controls_test::find_in(under, name); }

// The program's window over a copy of the fixture library, shown, with the
// sheet open on the conversation.
struct Window {
  Window() {
    w = s.c().app->window();
    w->resize(1200, 800);
    w->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(w));
  }
  void open() {
    s.sheets().open_reprocess(kMeeting);
    settle();
  }
  void settle() {
    QSignalSpy drawn(w, &QQuickWindow::frameSwapped);
    w->contentItem()->update();
    drawn.wait(500);
  }
  QQuickItem* sheet() { return find(w->contentItem(), "reprocess_sheet"); }
  QQuickItem* input() { return find(w->contentItem(), "instruction_input"); }
  QString text() { return input() ? input()->property("text").toString() : QString("<no sheet>"); }
  void clear_field() {
    QTest::keyClick(w, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(w, Qt::Key_Backspace);
  }
  ReprocessData* d() { return s.g().find<ReprocessData>(); }
  Sheet::Reprocess state() {
    auto v = s.c().view.read();
    return std::get<Sheet::Reprocess>(v->screens.sheet->value);
  }
  fs::path folder() { return s.library() / kMeeting; }

  Shell s;
  QQuickWindow* w = nullptr;
};

std::optional<std::string> bytes(const fs::path& p) {
  if (!fs::exists(p)) return std::nullopt;
  return slurp(p);
}

}  // namespace

TEST(RedoEndToEnd, APresetThatGivesBackTheOpenedTextShowsInTheEmptiedField) {
  Window t;
  spit(t.folder() / "instructions.md", "Write the note in English.");
  t.open();
  ASSERT_TRUE(t.sheet());
  EXPECT_EQ(t.text(), "Write the note in English.");
  ASSERT_TRUE(t.input()->hasActiveFocus());
  t.clear_field();
  ASSERT_EQ(t.text(), "");
  EXPECT_EQ(t.state().instructions, "");
  auto chips = all_in(t.sheet(), "idea");
  ASSERT_EQ(chips.size(), 4u);
  ASSERT_EQ(chips[1]->property("text").toString(), "Write the note in English");
  QTest::mouseClick(t.w, Qt::LeftButton, {}, controls_test::centre(chips[1]));
  EXPECT_EQ(t.state().instructions, "Write the note in English.");
  EXPECT_EQ(t.text(), "Write the note in English.");
  EXPECT_TRUE(t.input()->hasActiveFocus());
  // Typing goes on at the end of the shown text, and the logic keeps it.
  controls_test::type(t.w, " Short.");
  EXPECT_EQ(t.state().instructions, "Write the note in English. Short.");
  // A keystroke keeps the step lines and the chips.
  auto lines = all_in(t.sheet(), "line");
  controls_test::type(t.w, "x");
  EXPECT_EQ(all_in(t.sheet(), "line"), lines);
  EXPECT_EQ(all_in(t.sheet(), "idea"), chips);
}

TEST(RedoEndToEnd, ARunWhoseWritesFailChangesNoFileQueuesNothingAndKeepsTheSheet) {
  struct Case {
    const char* what;
    const char* blocked;  // a file whose writes are refused
    bool had_instructions;
  };
  const Case cases[] = {
      {"instructions.md, none before", "instructions.md", false},
      {"instructions.md over old words", "instructions.md", true},
      {"the ticks, none before", "state.json", false},
      {"the ticks over old words", "state.json", true},
      {"meta.json, none before", "meta.json", false},
      {"meta.json over old words", "meta.json", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Window t;
    if (c.had_instructions) spit(t.folder() / "instructions.md", "Old words\n");
    spit(t.folder() / "corrections.json", R"([{"from": "Kavroo", "to": "kavro"}])");
    t.s.c().reload(kMeeting);
    auto instructions = bytes(t.folder() / "instructions.md");
    auto state = bytes(t.folder() / "state.json");
    auto meta = bytes(t.folder() / "meta.json");
    ASSERT_TRUE(state && meta);
    auto corrections = bytes(t.folder() / "corrections.json");
    files::testing::refuse_writes(t.folder() / c.blocked);
    t.open();
    ASSERT_TRUE(t.sheet());
    t.clear_field();
    controls_test::type(t.w, "Keep this text");
    testing::internal::CaptureStderr();
    QTest::mouseClick(t.w, Qt::LeftButton, {}, controls_test::centre(find(t.sheet(), "run_button")));
    std::string err = testing::internal::GetCapturedStderr();
    t.settle();

    EXPECT_NE(err.find("Could not re-process: "), std::string::npos) << err;
    EXPECT_TRUE(t.s.g().find<Toast>()->text.startsWith("Could not re-process: "));
    EXPECT_EQ(bytes(t.folder() / "instructions.md"), instructions);
    EXPECT_EQ(bytes(t.folder() / "state.json"), state);
    EXPECT_EQ(bytes(t.folder() / "meta.json"), meta);
    EXPECT_EQ(bytes(t.folder() / "corrections.json"), corrections);
    EXPECT_FALSE(t.s.c().queue.read()->process_next.has_value());
    EXPECT_EQ(t.s.g().find<Sheets>()->current, "reprocess");
    EXPECT_EQ(t.text(), "Keep this text");
    EXPECT_EQ(t.state().instructions, "Keep this text");
  }
}

TEST(RedoEndToEnd, AWidthThatIsNotALengthLeavesTheChipsWhereTheyAre) {
  const double cases[] = {std::numeric_limits<double>::quiet_NaN(), -1, -std::numeric_limits<double>::infinity(),
                          std::numeric_limits<double>::infinity()};
  for (double width : cases) {
    SCOPED_TRACE(width);
    Window t;
    t.open();
    float reported = t.state().chips_width;
    ASSERT_GT(reported, 0);
    std::vector<IdeaChip> before;
    for (int i = 0; i < t.d()->ideas->count(); ++i) before.push_back(t.d()->ideas->row<IdeaChip>(i));
    double height = t.d()->ideas_height;
    emit t.d()->laid_out(width);
    EXPECT_EQ(t.state().chips_width, reported);
    for (int i = 0; i < t.d()->ideas->count(); ++i) EXPECT_EQ(t.d()->ideas->row<IdeaChip>(i), before[i]) << i;
    EXPECT_EQ(t.d()->ideas_height, height);
    // A real width still flows them again.
    emit t.d()->laid_out(120);
    EXPECT_EQ(t.state().chips_width, 120);
    EXPECT_GT(t.d()->ideas_height, height);
  }
}

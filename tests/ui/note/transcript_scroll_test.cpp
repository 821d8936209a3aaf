// The transcript column on the real note logic: a long conversation scrolled
// by the wheel keeps rows under the visible part of the list, keeps the
// delegates of rows that stay, and pauses following until the link resumes it.
#include <gtest/gtest.h>

#include <QQmlComponent>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QWheelEvent>

#include <algorithm>
#include <vector>

#include <fmt/format.h>

#include "tests/ui/note/transcript_window.h"

using transcript_test::named;

namespace {

constexpr const char* kLong = "20261230-140000";

// One conversation of 300 turns of three to four lines each.
void write_long(const std::filesystem::path& library) {
  auto folder = library / kLong;
  std::filesystem::create_directories(folder);
  spit(folder / "meta.json", fmt::format(R"({{"id": "{}", "recorded_at": "2026-12-30T14:00:00+01:00",
    "duration": 1500, "source": "call", "kind": "conversation", "status": "done"}})", kLong));
  std::string turns;
  for (int i = 0; i < 300; ++i)
    turns += fmt::format(R"({}{{"i": {}, "speaker": "S{}", "start": {}, "end": {}, "text": "{}"}})", i ? "," : "", i,
                         1 + i % 2, i * 5, i * 5 + 4,
                         "we go over the budget again with the client and the list of what is left to deliver "
                         "before friday so that nothing is forgotten on either side of the project");
  spit(folder / "transcript.json",
       R"({"speakers": [{"label": "S1", "name": "Nadia", "is_owner": true}, {"label": "S2", "name": "Marc"}],
           "turns": [)" + turns + "]}");
}

std::filesystem::path long_library(const TempDir& dir) {
  auto library = dir.path() / "library";
  write_long(library);
  return library;
}

void wheel_down(QQuickWindow* w, QQuickItem* over) {
  QPointF at = over->mapToScene(QPointF(over->width() / 2, over->height() / 2));
  QWheelEvent e(at, w->mapToGlobal(at.toPoint()), {}, {0, -120}, Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase,
                false);
  QCoreApplication::sendEvent(w, &e);
}

}  // namespace

TEST(TranscriptScroll, WheelStepsKeepRowsUnderTheListAndPauseFollowing) {
  TempDir source;
  Shell s(false, "{}", long_library(source));
  s.list().select(kLong);
  Note* n = s.g().find<Note>();
  emit n->laid_out(1000, 700);
  ASSERT_EQ(n->state, 1);
  ASSERT_GT(n->transcript_height, 10000);

  transcript_test::TranscriptWindow shown(s);
  ASSERT_TRUE(shown.list) << shown.error;
  QQuickWindow& win = shown.win;
  QQuickItem* column = shown.column;
  QQuickItem* list = shown.list;
  EXPECT_FALSE(n->following);

  auto turns = [&] {
    std::vector<QQuickItem*> out;
    for (auto* t : list->property("contentItem").value<QQuickItem*>()->childItems())
      if (t->objectName() == "turn") out.push_back(t);
    return out;
  };
  // The turn at y, or the one after the gap y falls in.
  auto turn_at = [&](double y) -> QQuickItem* {
    for (auto* t : turns())
      if (t->y() <= y + 6 && y < t->y() + t->height()) return t;
    return nullptr;
  };
  auto covered = [&](double from, double to) {
    double top = 1e9, bottom = -1;
    for (auto* t : turns()) {
      top = std::min(top, t->y());
      bottom = std::max(bottom, t->y() + t->height());
    }
    return top <= from && bottom >= to;
  };
  for (int step = 1; step <= 60; ++step) {
    SCOPED_TRACE(step);
    double before = list->property("contentY").toDouble();
    QQuickItem* kept = turn_at(before + list->height() / 2);
    ASSERT_TRUE(kept);
    wheel_down(&win, list);
    double at = list->property("contentY").toDouble();
    ASSERT_GT(at, before);
    EXPECT_EQ(double(n->transcript_scroll), at);
    // Rows cover the visible part, and the one in the middle is the same item.
    ASSERT_TRUE(covered(at, at + list->height()));
    EXPECT_EQ(turn_at(before + list->height() / 2), kept);
  }
  EXPECT_TRUE(n->following);
  EXPECT_EQ(n->follow_text, "paused following");

  // The link resumes following; nothing plays, so the list stays.
  auto* link = named(column, "follow")->property("item").value<QQuickItem*>();
  ASSERT_TRUE(link);
  double at = list->property("contentY").toDouble();
  QTest::mouseClick(&win, Qt::LeftButton, {}, link->mapToScene(QPointF(4, 4)).toPoint());
  EXPECT_FALSE(n->following);
  EXPECT_EQ(list->property("contentY").toDouble(), at);
}

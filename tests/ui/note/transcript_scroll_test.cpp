// The transcript column on the real note logic: a long conversation scrolled
// by the wheel keeps rows under the visible part of the list, keeps the
// delegates of rows that stay, and pauses following until the link resumes it;
// going to another recording and back leaves no row of the other one.
#include <gtest/gtest.h>

#include <QQmlComponent>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QWheelEvent>

#include <algorithm>
#include <memory>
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

constexpr const char* kShort = "20261229-100000";

// The long conversation with a note of many points, and a short one.
std::filesystem::path two_library(const TempDir& dir) {
  auto library = long_library(dir);
  std::string points;
  for (int i = 0; i < 80; ++i)
    points += fmt::format(R"({}{{"text": "Point {} of the long call, on the budget and the list.", "at": [{}]}})",
                          i ? "," : "", i, i * 5);
  spit(library / kLong / "note.json", R"({"title": "The long call", "summary": [)" + points + "]}");
  auto folder = library / kShort;
  std::filesystem::create_directories(folder);
  spit(folder / "meta.json", fmt::format(R"({{"id": "{}", "recorded_at": "2026-12-29T10:00:00+01:00",
    "duration": 30, "source": "call", "kind": "conversation", "status": "done"}})", kShort));
  spit(folder / "transcript.json",
       R"({"speakers": [{"label": "S1", "name": "Lena", "is_owner": true}, {"label": "S2", "name": "Omar"}],
           "turns": [{"i": 0, "speaker": "S1", "start": 0, "end": 4, "text": "hello"},
                     {"i": 1, "speaker": "S2", "start": 5, "end": 9, "text": "short one"}]})");
  spit(folder / "note.json", R"({"title": "The short call", "summary": [{"text": "Said hello.", "at": [0]}]})");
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

TEST(TranscriptScroll, AnotherRecordingAndBackLeavesNoRowOfTheOther) {
  TempDir source;
  Shell s(false, "{}", two_library(source));
  Note* n = s.g().find<Note>();
  s.list().select(kLong);
  emit n->laid_out(1000, 700);
  ASSERT_EQ(n->state, 1);

  QQmlComponent c(s.g().engine);
  c.setData(R"(import QtQuick
import Kavro.Note
Item {
  width: 1000; height: 700
  NoteColumn { objectName: "column"; width: 500; height: 600; row_width: 470 }
  Transcript { objectName: "transcript"; x: 500; width: 499; height: 560 }
})", QUrl("qrc:/both.qml"));
  std::unique_ptr<QQuickItem> root(qobject_cast<QQuickItem*>(c.create()));
  ASSERT_TRUE(root) << c.errorString().toStdString();
  QQuickWindow win;
  win.resize(1000, 700);
  root->setParentItem(win.contentItem());
  win.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&win));
  QQuickItem* column = named(root.get(), "column");
  QQuickItem* viewport = named(column, "viewport");
  QQuickItem* transcript = named(root.get(), "transcript");
  QQuickItem* list = named(transcript, "list");

  auto made = [](QQuickItem* flickable, const char* name) {
    std::vector<QQuickItem*> out;
    for (auto* i : flickable->property("contentItem").value<QQuickItem*>()->childItems())
      if (i->objectName() == name) out.push_back(i);
    std::sort(out.begin(), out.end(), [](QQuickItem* a, QQuickItem* b) { return a->y() < b->y(); });
    return out;
  };
  // Both columns hold exactly the logic's rows within their band, each
  // showing its own row: the kind and key of a column row, the start and
  // speaker of a turn.
  // The band a column makes rows in: its list's visible part widened by its `ahead`.
  auto meets = [](QQuickItem* flickable, QQuickItem* owner, double y, double h) {
    const double at = flickable->property("contentY").toDouble(), ahead = owner->property("ahead").toDouble();
    return h > 0 && y < at + flickable->height() + ahead && y + h > at - ahead;
  };
  auto check = [&](const char* when) {
    SCOPED_TRACE(when);
    std::vector<QString> want, got;
    for (int i = 0; i < n->items->count(); ++i) {
      NoteItem r = n->items->row<NoteItem>(i);
      if (meets(viewport, column, r.top_gap, r.height)) want.push_back(QString("%1|%2|%3").arg(r.kind).arg(r.id).arg(r.top_gap));
    }
    for (QQuickItem* row : made(viewport, "row")) {
      QObject* item = named(row, "host")->property("row_item").value<QObject*>();
      got.push_back(QString("%1|%2|%3").arg(item->property("kind").toInt()).arg(item->property("id").toString()).arg(row->y()));
    }
    EXPECT_EQ(got, want);
    EXPECT_FALSE(got.empty());

    std::vector<QString> turns_want, turns_got;
    for (int i = 0; i < n->turns->count(); ++i) {
      TurnRow t = n->turns->row<TurnRow>(i);
      if (meets(list, transcript, t.y, t.height)) turns_want.push_back(QString("%1|%2|%3").arg(t.start).arg(t.speaker).arg(t.y));
    }
    for (QQuickItem* t : made(list, "turn")) {
      QObject* row = t->property("row").value<QObject*>();
      turns_got.push_back(QString("%1|%2|%3").arg(row->property("start").toFloat()).arg(named(t, "speaker")->property("text").toString()).arg(t->y()));
    }
    EXPECT_EQ(turns_got, turns_want);
    EXPECT_FALSE(turns_got.empty());
  };
  check("the long one");

  // Another recording's rows of the same kind at the same place keep their
  // delegates: the first turn and the note's first row.
  QQuickItem* first_turn = made(list, "turn").at(0);
  QQuickItem* first_row = made(viewport, "row").at(0);
  s.list().select(kShort);
  check("the short one");
  EXPECT_EQ(made(list, "turn").at(0), first_turn);
  EXPECT_EQ(made(viewport, "row").at(0), first_row);
  EXPECT_EQ(first_turn->property("row").value<QObject*>()->property("start").toDouble(), 0);
  EXPECT_EQ(first_turn->y(), n->turns->row<TurnRow>(0).y);

  // Back to the long one, scrolled by the user down both columns, then the short one and back.
  s.list().select(kLong);
  check("the long one again");
  for (int i = 0; i < 25; ++i) wheel_down(&win, list);
  QTest::mousePress(&win, Qt::LeftButton, {}, viewport->mapToScene(QPointF(250, 500)).toPoint());
  for (int i = 1; i <= 10; ++i)
    QTest::mouseMove(&win, viewport->mapToScene(QPointF(250, 500 - 40 * i)).toPoint(), 16);
  QTest::mouseRelease(&win, Qt::LeftButton, {}, viewport->mapToScene(QPointF(250, 100)).toPoint(), 16);
  QTRY_VERIFY(!viewport->property("moving").toBool());
  ASSERT_GT(viewport->property("contentY").toDouble(), 0);
  ASSERT_GT(list->property("contentY").toDouble(), 1000);
  check("the long one scrolled");
  s.list().select(kShort);
  check("the short one after");
  s.list().select(kLong);
  check("the long one at last");
}

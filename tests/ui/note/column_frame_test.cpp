// The note column offscreen: rows placed where the logic put them, one widget
// per kind, delegates and scroll kept across a redraw, the scroll requests and
// reports, the empty state.
#include <gtest/gtest.h>

#include <algorithm>

#include <QSignalSpy>
#include <QTest>
#include <QWheelEvent>

#include "app/ui/foundation/ahead_band.h"
#include "tests/ui/note/column_support.h"

using namespace pane_test;
using column_test::put;
using column_test::rows;
using column_test::viewport;
using column_test::widget;
using column_test::row;
using ui_test::Scene;

namespace {

constexpr double kW = 500, kH = 400, kR = 470;

QQuickItem* column(Scene& s) { return column_test::column(s, kW, kH, kR); }

// Forty 80 px body rows: 3,200 px of content.
std::vector<NoteItem> tall() {
  std::vector<NoteItem> out;
  for (int i = 0; i < 40; ++i) {
    NoteItem r = row(4, i * 80.f, 78.f, QString("b%1").arg(i));
    r.text = QString("notice %1").arg(i);
    out.push_back(r);
  }
  return out;
}

void wheel(QQuickWindow* w, QPoint at, int dy) {
  QWheelEvent e(at, w->mapToGlobal(at), QPoint(), QPoint(0, dy), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
  QCoreApplication::sendEvent(w, &e);
}

}  // namespace

TEST(ColumnFrame, RowsSitWhereTheLogicPutThemAndEachKindGetsItsWidget) {
  struct Case {
    int kind;
    const char* widget;  // objectName, or null for none
  } cases[] = {
      {0, "heading"}, {1, "point"},   {2, "link"},     {3, "action"},    {4, "body"},  {5, "fix"},
      {6, "divider"}, {7, "warning"}, {8, "said_bar"}, {9, "said_turn"}, {10, "undo"}, {11, nullptr},
      {-1, nullptr},
  };
  column_test::Column c(kW, kH, kR);
  ASSERT_TRUE(c.root);
  Scene& s = c.s;
  Note& n = c.n;
  std::vector<NoteItem> items;
  for (std::size_t i = 0; i < std::size(cases); ++i)
    items.push_back(row(cases[i].kind, 10.f + 25 * i, 20.f + i, QString("r%1").arg(i)));
  put(n, items);
  auto made = rows(s);
  ASSERT_EQ(made.size(), std::size(cases));
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(testing::Message() << "kind " << cases[i].kind);
    EXPECT_EQ(made[i]->x(), 18);
    EXPECT_EQ(made[i]->y(), 10 + 25 * i);
    EXPECT_EQ(made[i]->width(), kR);
    EXPECT_EQ(made[i]->height(), 20 + i);
    QQuickItem* w = widget(made[i]);
    if (!cases[i].widget) {
      EXPECT_EQ(w, nullptr);
      continue;
    }
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->objectName(), cases[i].widget);
  }
}

TEST(ColumnFrame, AChangedKindSwapsTheWidgetAndTheTableIsExact) {
  column_test::Column c(kW, kH, kR);
  ASSERT_TRUE(c.root);
  Scene& s = c.s;
  Note& n = c.n;
  put(n, {row(6, 0, 1, "x")});
  ASSERT_EQ(widget(rows(s)[0])->objectName(), "divider");
  // The same row as a warning: its key is kept, so the container stays.
  QQuickItem* container = rows(s)[0];
  n.items->set_row(0, QVariant::fromValue(row(7, 0, 38, "x")));
  EXPECT_EQ(rows(s)[0], container);
  EXPECT_EQ(widget(container)->objectName(), "warning");
  n.items->set_row(0, QVariant::fromValue(row(12, 0, 38, "x")));
  EXPECT_EQ(widget(container), nullptr);
}

TEST(ColumnFrame, AnInPlaceRedrawKeepsTheDelegatesAndTheScroll) {
  column_test::Column c(kW, kH, kR);
  ASSERT_TRUE(c.root);
  Scene& s = c.s;
  Note& n = c.n;
  auto window = show(s, 600, 500);
  std::vector<NoteItem> items = tall();
  NOTE_SET(n, column_height, 3200.0);
  put(n, items);
  QQuickItem* v = viewport(s);
  EXPECT_EQ(v->property("contentHeight").toDouble(), 3200);

  QSignalSpy scrolled(&n, &Note::left_scrolled);
  wheel(window.get(), centre(v), -360);
  QTRY_VERIFY(v->property("contentY").toDouble() > 0);
  QTRY_VERIFY(!v->property("moving").toBool());
  double offset = v->property("contentY").toDouble();
  ASSERT_GE(scrolled.count(), 1);
  EXPECT_DOUBLE_EQ(scrolled.last().at(0).toDouble(), offset);

  // A redraw that rewrites a row near the view, one far below it, and the
  // scroll target without a new counter: same containers, same widgets, same
  // place.
  auto before = rows(s);
  ASSERT_FALSE(before.empty());
  std::vector<QQuickItem*> widgets;
  for (auto* r : before) widgets.push_back(widget(r));
  const int first = int(before[0]->y() / 80);
  ASSERT_LT(first + 3, 30);
  items[std::size_t(first) + 3].text = "changed";
  items[30].text = "changed too";
  NOTE_SET(n, column_scroll, 1000.0);
  put(n, items);
  auto after = rows(s);
  ASSERT_EQ(after.size(), before.size());
  for (std::size_t i = 0; i < after.size(); ++i) {
    EXPECT_EQ(after[i], before[i]);
    EXPECT_EQ(widget(after[i]), widgets[i]);
  }
  EXPECT_EQ(widgets[3]->childItems().at(0)->property("text").toString(), "changed");
  EXPECT_EQ(v->property("contentY").toDouble(), offset);
  // The row far below was never made; scrolled to, it shows its new text.
  NOTE_SET(n, column_scroll, 2400.0);
  NOTE_SET(n, column_scroll_seq, n.column_scroll_seq + 1);
  QQuickItem* far = nullptr;
  for (auto* r : rows(s))
    if (r->y() == 30 * 80) far = r;
  ASSERT_TRUE(far);
  EXPECT_EQ(widget(far)->childItems().at(0)->property("text").toString(), "changed too");
}

TEST(ColumnFrame, OnlyTheRowsNearTheViewAreMadeWhereverItIs) {
  // Two hundred body rows of 30 to 140 px with a divider after every tenth.
  std::vector<NoteItem> items;
  float y = 0;
  for (int i = 0; i < 200; ++i) {
    NoteItem r = row(4, y, 30.f + float(i * 37 % 111), QString("b%1").arg(i));
    r.text = QString("notice %1").arg(i);
    items.push_back(r);
    y += r.height;
    if (i % 10 == 9) items.push_back(row(6, y, 1, QString("d%1").arg(i))), y += 1;
  }
  const double content = y;

  struct Place {
    const char* what;
    double jump;     // a jump's target, or -1
    int wheel;       // wheel steps down
    double height;   // the column's height
  } places[] = {
      {"top", 0, 0, kH},
      {"middle", content / 2, 0, kH},
      {"a row's edge", items[101].top_gap - kH - 1, 0, kH},
      {"bottom", content - kH, 0, kH},
      {"wheel from the middle", content / 2, 3, kH},
      {"taller", content / 2, 0, 760},
      {"shorter", content / 2, 0, 120},
  };
  for (double ahead : {-1.0, 0.0}) {
    for (const Place& p : places) {
      SCOPED_TRACE(testing::Message() << p.what << (ahead < 0 ? "" : ", nothing made ahead"));
      column_test::Column c(kW, kH, kR);
      ASSERT_TRUE(c.root);
      Note& n = c.n;
      auto window = show(c.s, 600, 900);
      NOTE_SET(n, column_height, content);
      put(n, items);
      c.root->setHeight(p.height);
      // Written from here, `ahead` keeps following the height: set it last,
      // once the window has drawn.
      QTRY_COMPARE(c.root->property("ahead").toDouble(), p.height);
      if (ahead >= 0) c.root->setProperty("ahead", ahead);
      NOTE_SET(n, column_scroll, p.jump);
      NOTE_SET(n, column_scroll_seq, n.column_scroll_seq + 1);
      QQuickItem* v = viewport(c.s);
      for (int i = 0; i < p.wheel; ++i) wheel(window.get(), centre(v), -120);
      QTRY_VERIFY(!v->property("moving").toBool());
      const double at = v->property("contentY").toDouble();
      if (p.wheel) EXPECT_GT(at, p.jump);
      else EXPECT_EQ(at, p.jump);
      const double band = c.root->property("ahead").toDouble();
      EXPECT_EQ(band, ahead < 0 ? p.height : ahead);

      std::vector<QString> want, made;
      for (const NoteItem& r : items)
        if (r.top_gap < at + p.height + band && r.top_gap + r.height > at - band) want.push_back(r.id);
      for (QQuickItem* r : rows(c.s)) {
        QObject* item = find_in(r, "host")->property("row_item").value<QObject*>();
        ASSERT_TRUE(item);
        const QString id = item->property("id").toString();
        made.push_back(id);
        // Each made row is its own row, where the logic put it, drawn by its kind's widget.
        auto it = std::find_if(items.begin(), items.end(), [&](const NoteItem& x) { return x.id == id; });
        ASSERT_NE(it, items.end());
        EXPECT_EQ(r->y(), it->top_gap) << id.toStdString();
        EXPECT_EQ(r->height(), it->height) << id.toStdString();
        QQuickItem* w = widget(r);
        ASSERT_TRUE(w);
        EXPECT_EQ(w->objectName(), it->kind == 4 ? "body" : "divider");
        if (it->kind == 4) { EXPECT_EQ(w->childItems().at(0)->property("text").toString(), it->text); }
      }
      EXPECT_EQ(made, want);
      EXPECT_FALSE(want.empty());
    }
  }
}

// Until the frame that first shows it is drawn, the column makes only the
// rows it shows; the rows ahead come after that frame, a slice at a time, and
// after every slice the rows made are exactly the rows within the band, in
// order. A column made in a window that drew long before waits for its own
// first frame the same way.
TEST(ColumnFrame, TheFirstFrameMakesOnlyTheRowsItShowsAndTheRestComeInSlices) {
  auto ids = [](Scene& s) {
    std::vector<QString> out;
    for (QQuickItem* r : rows(s)) out.push_back(find_in(r, "host")->property("row_item").value<QObject*>()->property("id").toString());
    return out;
  };
  auto first = [](int n) {
    std::vector<QString> out;
    for (int i = 0; i < n; ++i) out.push_back(QString("b%1").arg(i));
    return out;
  };
  // Rows of 80 px from the top: those that meet [0, height + ahead).
  auto within = [&](double height, double ahead) { return first(std::min(40, int(std::ceil((height + ahead) / 80)))); };
  // Each slice's band, with the rows checked as it comes.
  auto watch = [&](Scene& s, QQuickItem* root, std::vector<double>& bands) {
    auto* band = root->findChild<AheadBand*>();
    EXPECT_TRUE(band);
    if (band)
      QObject::connect(band, &AheadBand::value_changed, root, [&s, root, &bands, within, ids] {
        const double ahead = root->property("ahead").toDouble();
        bands.push_back(ahead);
        EXPECT_EQ(ids(s), within(root->height(), ahead)) << "band " << ahead;
      });
  };
  auto grown = [&](Scene& s, QQuickItem* root, const std::vector<double>& bands) {
    QTRY_COMPARE(root->property("ahead").toDouble(), kH);
    EXPECT_EQ(ids(s), first(10));  // 0 to 400 + 400
    EXPECT_GT(bands.size(), 2u) << "the band grows in more than one slice";
    EXPECT_TRUE(std::is_sorted(bands.begin(), bands.end()));
  };

  column_test::Column c(kW, kH, kR);
  ASSERT_TRUE(c.root);
  NOTE_SET(c.n, column_height, 3200.0);
  put(c.n, tall());
  EXPECT_EQ(c.root->property("ahead").toDouble(), 0);
  EXPECT_EQ(ids(c.s), first(5));  // 0 to 400
  std::vector<double> bands;
  watch(c.s, c.root, bands);

  Scene frame_seen;
  QQuickItem* seen = frame_seen.load("Item { property bool drawn: frame.drawn; FirstFrame { id: frame } }");
  ASSERT_TRUE(seen);
  auto window = show(c.s, 600, 900);
  seen->findChild<QObject*>()->setProperty("window", QVariant::fromValue(window.get()));
  QTRY_VERIFY(seen->property("drawn").toBool());
  grown(c.s, c.root, bands);
  // Once full, the band follows the column's height at once.
  c.root->setHeight(320);
  EXPECT_EQ(c.root->property("ahead").toDouble(), 320);
  c.root->setHeight(kH);

  // A column made in the window that drew: nothing ahead until its own frame.
  column_test::Column later(kW, kH, kR);
  ASSERT_TRUE(later.root);
  NOTE_SET(later.n, column_height, 3200.0);
  put(later.n, tall());
  std::vector<double> later_bands;
  watch(later.s, later.root, later_bands);
  later.root->setParentItem(window->contentItem());
  EXPECT_EQ(later.root->property("ahead").toDouble(), 0);
  EXPECT_EQ(ids(later.s), first(5));
  grown(later.s, later.root, later_bands);

  // A FirstFrame made after the window drew answers at once.
  Scene other;
  QQuickItem* after = other.load("Item { property bool drawn: frame.drawn; FirstFrame { id: frame } }");
  ASSERT_TRUE(after);
  EXPECT_FALSE(after->property("drawn").toBool());
  after->findChild<QObject*>()->setProperty("window", QVariant::fromValue(window.get()));
  EXPECT_TRUE(after->property("drawn").toBool());
}

TEST(ColumnFrame, OnlyARaisedCounterMovesTheColumnAndMovesAreNotReported) {
  Scene s;
  s.install_icons();
  Note& n = note(s);
  NOTE_SET(n, column_scroll_seq, 5);
  NOTE_SET(n, column_scroll, 900.0);
  NOTE_SET(n, column_height, 3200.0);
  ASSERT_TRUE(column(s));
  auto window = show(s, 600, 500);
  put(n, tall());
  QQuickItem* v = viewport(s);
  EXPECT_EQ(v->property("contentY").toDouble(), 0);  // the first counter is not a request
  QSignalSpy scrolled(&n, &Note::left_scrolled);

  struct Step {
    int seq;
    double target;
    double expect;
  } steps[] = {
      {5, 700, 0},      // the same counter: no move
      {6, 700, 700},    // raised: jump
      {6, 200, 700},    // a new target alone: no move
      {7, 0, 0},        // raised to the top
      {3, 5000, 5000},  // any other value; the target is not clamped
  };
  for (const Step& st : steps) {
    SCOPED_TRACE(testing::Message() << "seq " << st.seq << " target " << st.target);
    NOTE_SET(n, column_scroll, st.target);
    NOTE_SET(n, column_scroll_seq, st.seq);
    EXPECT_EQ(v->property("contentY").toDouble(), st.expect);
  }
  EXPECT_EQ(scrolled.count(), 0);

  // Rows that shrink the content while the logic writes them report nothing either.
  NOTE_SET(n, column_scroll_seq, 8);
  put(n, {row(4, 0, 25, "only")});
  NOTE_SET(n, column_height, 25.0);
  QTest::qWait(50);
  EXPECT_EQ(scrolled.count(), 0);
}

TEST(ColumnFrame, EmptyStateAndContentHeight) {
  column_test::Column c(kW, kH, kR);
  ASSERT_TRUE(c.root);
  Scene& s = c.s;
  Note& n = c.n;
  QQuickItem* v = viewport(s);
  struct Case {
    int state;
    const char* text;
    double column_height;
    bool shown;
    double content;
  } cases[] = {
      {1, "No summary yet.", 0, true, kH},
      {1, "", 100, false, kH},
      {2, "", 100, true, kH},
      {1, "", 900, false, 900},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.state << " '" << c.text << "' " << c.column_height);
    NOTE_SET(n, state, c.state);
    NOTE_SET(n, column_empty_text, QString(c.text));
    NOTE_SET(n, column_height, c.column_height);
    auto* host = find(s, "empty_text");
    auto* text = host->property("item").value<QQuickItem*>();
    EXPECT_EQ(text != nullptr, c.shown);
    if (text) {
      EXPECT_EQ(host->position(), QPointF(28, 28));
      EXPECT_EQ(text->property("text").toString(), c.text);
      EXPECT_EQ(controls_test::color_of(text), s.theme().secondary);
    }
    EXPECT_EQ(v->property("contentHeight").toDouble(), c.content);
  }
}

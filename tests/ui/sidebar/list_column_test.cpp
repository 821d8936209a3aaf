// The recording list column offscreen: the header's height at scale 1 and 2,
// the empty state against the rows, the search field and App.search_text,
// and the rows' overflow rule, with the window globals filled from C++.
#include <algorithm>
#include <cmath>

#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include "tests/ui/sidebar/support/sidebar.h"

using controls_test::find;
using ui_test::Scene;

namespace {

using sidebar_test::load;

App& app_of(Scene& s) { return *sidebar_test::app_of(s); }

void set_scale(Scene& s, double scale) {
  s.theme().scale = scale;
  emit s.theme().scale_changed();
}

QVariantList rows(int headings, int recordings) {
  QVariantList out;
  for (int i = 0; i < headings; ++i) {
    out.push_back(QVariant::fromValue(ListRow{.title = QString("Section %1").arg(i), .heading = true, .height = 26}));
  }
  for (int i = 0; i < recordings; ++i) {
    out.push_back(QVariant::fromValue(ListRow{.details = "08:00 · 15 min",
                                              .id = QString("2026123%1-080000").arg(i),
                                              .title = "Weekly sync",
                                              .height = 53}));
  }
  return out;
}

double snapped_up(double v, double scale) { return std::ceil(v * scale - 0.001) / scale; }

}  // namespace

// H = snapped up (max(title_h - 17, icon_descent) + 35) for a plain list,
// max(title_h, snapped up icon_h) + 18 for a folder, measured against a
// Title and an Icon of the header's sizes.
TEST(ListHeader, HeightAndPlacesAtBothScales) {
  for (double scale : {1.0, 2.0}) {
    for (bool folder : {false, true}) {
      SCOPED_TRACE(testing::Message() << "scale " << scale << (folder ? ", folder" : ", plain"));
      Scene s;
      s.install_icons();
      set_scale(s, scale);
      ASSERT_TRUE(load(s, QString(R"qml(Item {
        ListHeader { objectName: "h"; width: 360; title: "A title long enough to be cut at the link"; icon: "folder.fill"
                     subtitle: "you and the others"; is_folder: %1 }
        Title { objectName: "t"; size: 17; text: "x" }
        Icon { objectName: "i"; name: "folder.fill"; size: 14; weight: 600 } })qml").arg(folder ? "true" : "false")));
      double title_h = s.num("t", "line_box"), icon_h = s.num("i", "box_height"), descent = s.num("i", "descent");
      double h = folder ? std::max(title_h, snapped_up(icon_h, scale)) + 18
                        : snapped_up(std::max(title_h - 17, descent) + 35, scale);
      EXPECT_DOUBLE_EQ(s.num("h", "height"), h);
      auto* title = find(s, "list_title");
      auto* edit = find(s, "edit_folder");
      EXPECT_EQ(edit->isVisible(), folder);
      double icon_w = s.num("i", "box_width");
      EXPECT_DOUBLE_EQ(title->x(), icon_w + 30);
      if (!folder) {
        EXPECT_EQ(title->y(), 18);
      }
      // Only the Edit folder link shortens the title.
      double room = 360 - (icon_w + 30) - 22 - (folder ? edit->width() + 8 : 0);
      EXPECT_DOUBLE_EQ(title->width(), std::min(room, title->property("natural_width").toDouble()));
      EXPECT_DOUBLE_EQ(edit->x(), 360 - 22 - edit->width());
      EXPECT_DOUBLE_EQ(find(s, "list_subtitle")->x(), icon_w + 30 + title->width() + 8);
    }
  }
}

TEST(ListHeader, ActionLinkFollowsTheActionAndRaisesItsCallback) {
  Scene s;
  s.install_icons();
  ASSERT_TRUE(load(s, R"qml(Item { width: 400; height: 100
    ListHeader { objectName: "h"; width: 400; title: "Import queue"; icon: "tray.and.arrow.down.fill" } })qml"));
  auto win = controls_test::show(s, 400, 100);
  auto* header = find(s, "h");
  auto* link = find(s, "action_link");
  EXPECT_FALSE(link->property("item").value<QQuickItem*>());
  header->setProperty("action", "Pause");
  header->setProperty("action_icon", "pause.fill");
  auto* made = link->property("item").value<QQuickItem*>();
  ASSERT_TRUE(made);
  EXPECT_DOUBLE_EQ(link->x() + made->width(), 400 - 22);
  EXPECT_EQ(link->y(), 22);
  QSignalSpy clicked(header, SIGNAL(action_clicked()));
  QSignalSpy edit(header, SIGNAL(edit_folder()));
  QTest::mouseClick(win.get(), Qt::LeftButton, {}, controls_test::centre(made));
  EXPECT_EQ(clicked.count(), 1);
  // The hidden Edit folder link takes no click.
  QTest::mouseClick(win.get(), Qt::LeftButton, {}, controls_test::centre(find(s, "edit_folder")));
  EXPECT_EQ(edit.count(), 0);
}

// The paused queue's subtitle is cut with "…" before its Resume link, at
// the list's default width and narrower; a short one is not cut, and with
// no link a long one runs to the header's margin.
TEST(ListHeader, TheSubtitleEndsBeforeTheActionLink) {
  struct Case {
    double width;
    const char* subtitle;
    const char* action;
    bool cut;
  } cases[] = {
      {340, "paused · 2 in line", "Resume", true},
      {300, "paused · 2 in line", "Resume", true},
      {260, "paused · 2 in line", "Resume", true},  // no room left: nothing of it drawn
      {520, "paused · 2 in line", "Resume", false},
      {300, "20261231-090000 is processing · 2 in line", "", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << " " << c.subtitle << " " << c.action);
    Scene s;
    s.install_icons();
    ASSERT_TRUE(load(s, QString(R"qml(Item { width: %1; height: 100
      ListHeader { objectName: "h"; width: %1; title: "Import queue"; icon: "tray.and.arrow.down.fill"
                   subtitle: "%2"; action: "%3"; action_icon: "play.fill" } })qml")
                            .arg(c.width)
                            .arg(c.subtitle)
                            .arg(c.action)));
    auto win = controls_test::show(s, int(c.width), 100);
    QQuickItem* sub = find(s, "list_subtitle");
    ASSERT_TRUE(sub);
    double right = c.width - 22;
    if (*c.action) {
      auto* made = find(s, "action_link")->property("item").value<QQuickItem*>();
      ASSERT_TRUE(made);
      right = find(s, "action_link")->x() - 8;
    }
    if (sub->width() > 0) {
      EXPECT_LE(sub->x() + sub->width(), right + 0.01);
    }
    EXPECT_EQ(sub->width() < sub->property("natural_width").toDouble() - 0.01, c.cut);
  }
}

// Which of the empty state and the rows the column holds, and which lines
// the empty state has.
TEST(RecordingList, EmptyStateOrRows) {
  struct Case {
    int headings, recordings;
    const char* icon;
    const char* body;
    bool empty;
    bool icon_line, title_line, body_line;
  } cases[] = {
      {0, 0, "checkmark", "Every speaker is named.", true, true, false, true},
      {0, 0, "", "Press Record.", true, false, true, true},
      {0, 0, "", "", true, false, true, false},
      {0, 0, " ", "", true, true, false, false},
      {1, 0, "", "", false, false, false, false},
      {1, 2, "", "", false, false, false, false},
      {0, 0, "checkmark", "", true, true, false, false},
  };
  Scene s;
  s.install_icons();
  ASSERT_TRUE(load(s, R"qml(Item { width: 340; height: 700
    RecordingList { objectName: "list"; width: 340; height: 700 } })qml"));
  App& app = app_of(s);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.headings << " headings, " << c.recordings << " rows, icon '" << c.icon
                                    << "', body '" << c.body << "'");
    PUT(&app, empty_icon, QString(c.icon));
    PUT(&app, empty_title, QString("Nothing in line."));
    PUT(&app, empty_body, QString(c.body));
    app.rows->set(rows(c.headings, c.recordings));
    auto* empty = find(s, "list_empty");
    EXPECT_EQ(empty != nullptr, c.empty);
    // The rows' view, once made, stays hidden while the list is empty.
    auto* view = find(s, "rows_view");
    EXPECT_EQ(view && view->isVisible(), !c.empty);
    if (!empty) continue;
    auto* header = find(s, "list_header");
    EXPECT_DOUBLE_EQ(controls_test::pos_in(empty, find(s, "list")).y(), header->height() + 61);
    auto active = [&](const char* name) { return find(s, name)->property("active").toBool(); };
    EXPECT_EQ(active("icon_title_line"), c.icon_line);
    EXPECT_EQ(active("title_line"), c.title_line);
    EXPECT_EQ(active("body_line"), c.body_line);
    QQuickItem* first = find(s, c.icon_line ? "icon_title_line" : "title_line");
    EXPECT_EQ(controls_test::pos_in(first, empty).y(), 10);
    if (c.body_line) {
      EXPECT_DOUBLE_EQ(controls_test::pos_in(find(s, "body_line"), empty).y(), 10 + first->height() + 8);
    }
  }
}

TEST(RecordingList, SearchFieldIsOneValueWithTheApp) {
  Scene s;
  s.install_icons();
  ASSERT_TRUE(load(s, R"qml(Item { width: 340; height: 500
    RecordingList { objectName: "list"; width: 340; height: 500 } })qml"));
  App& app = app_of(s);
  auto win = controls_test::show(s, 340, 500);
  auto* input = find(s, "input");
  PUT(&app, search_text, QString("budget"));
  EXPECT_EQ(input->property("text").toString(), "budget");
  // The user's edit reaches the App; the App's answer does not echo back.
  QSignalSpy edited(&app, &App::search_edited);
  QObject::connect(&app, &App::search_edited, &app, [&](const QString& t) { PUT(&app, search_text, t); });
  QTest::mouseClick(win.get(), Qt::LeftButton, {}, controls_test::centre(input));
  QTest::keyClick(win.get(), Qt::Key_S);
  ASSERT_EQ(edited.count(), 1);
  EXPECT_EQ(edited.at(0).at(0).toString(), "budgets");
  EXPECT_EQ(input->property("text").toString(), "budgets");
  // Cleared by the logic: the field empties at once.
  PUT(&app, search_text, QString());
  EXPECT_EQ(input->property("text").toString(), "");
  EXPECT_EQ(edited.count(), 1);
}

// Overflow turns on past 1 px when the content grows, at once when the view
// is made or changes height, and off when the content fits; while on, the
// slots give up the scroll bar's width.
TEST(RecordingList, OverflowHysteresis) {
  Scene s;
  s.install_icons();
  s.theme().scrollbar_width = 15;
  emit s.theme().scrollbar_width_changed();
  ASSERT_TRUE(load(s, R"qml(Item { width: 340; height: 600
    RecordingList { objectName: "list"; width: 340; height: 600 } })qml"));
  App& app = app_of(s);
  app.rows->set(rows(1, 0));  // content: rows_height + 14
  auto* list = find(s, "list");
  auto* view = find(s, "rows_view");
  ASSERT_TRUE(view);
  const double fits = view->height() - 14;
  auto content = [&](double rows_height) { PUT(&app, rows_height, rows_height); };
  auto overflows = [&] { return list->property("overflows").toBool(); };
  struct Step {
    double over;  // content height less the view's
    bool overflows;
  } steps[] = {{0, false}, {1, false}, {1.5, true}, {0.5, true}, {0, false}, {0.5, false}, {2, true}, {-3, false}};
  for (const Step& step : steps) {
    content(fits + step.over);
    EXPECT_EQ(overflows(), step.overflows) << "content " << step.over << " over the view";
    QTest::qWait(0);
    auto* slot = controls_test::find_in(view, "row_slot");
    ASSERT_TRUE(slot);
    EXPECT_DOUBLE_EQ(slot->width(), view->width() - 10 - (step.overflows ? 25 : 10));
  }
  // Shown again after an empty list with content taller by less than 1 px:
  // on at once, as for a view made anew.
  content(fits + 0.5);
  app.rows->set({});
  EXPECT_FALSE(view->isVisible());
  app.rows->set(rows(1, 0));
  EXPECT_TRUE(view->isVisible());
  EXPECT_TRUE(overflows());
  // A view grown to the content turns it off.
  list->setHeight(list->height() + 0.5);
  EXPECT_FALSE(overflows());
}

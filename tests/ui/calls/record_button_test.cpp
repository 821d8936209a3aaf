// The record button and its microphone menu, offscreen, over a test Calls global.
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>

#include <cmath>

#include "tests/ui/calls/support/calls.h"

using calls_test::calls;
using controls_test::find;
using controls_test::find_in;
using controls_test::pos_in;
using ui_test::Scene;

namespace {

// The button sits near the bottom of the window because its menu opens upwards and needs the space
// above.
const char* kButton = R"qml(Item { width: 300; height: 400
  Item { x: 40; y: 300; width: 200; height: 34; RecordButton { objectName: "button" } } })qml";

// The microphones are filled in after loading but before any click, so a menu has rows even in
// tests that never answer list_mics. The calls used here is the member inherited from Shown.
struct Button : calls_test::Shown {
  Button() : Shown(kButton, "button", 300, 400) { calls->mics->set(calls_test::mic_rows()); }
  int menus() const { return calls_test::open_menus(win.get()); }
  void click_outside() const {
    // This point is below and to the right of the button, and the menu opens above it, so the
    // click hits neither. The short wait lets the closed menu go before menus are counted.
    QTest::mouseClick(win.get(), Qt::LeftButton, {}, QPoint(290, 390));
    QTest::qWait(10);
  }
};

}  // namespace

TEST(RecordButton, SegmentsAtWidthAndScale) {
  struct Case {
    double width, scale;
    double record_width, bars_width;
  };
  // The record segment is the width less 47, rounded to device pixels. For 200.3 at scale 2, 153.3
  // is 306.6 pixels, which rounds to 307 and gives 153.5. The bars also keep to whole pixels: 74
  // of them at scale 3.
  const Case cases[] = {
      {200, 2, 153, 25},
      {200, 1, 153, 25},
      {200.3, 2, 153.5, 25},
      {200.2, 2, 153, 25},
      {200.25, 2, 153.5, 25},  // a half rounds up
      {180, 3, 133, 74 / 3.0},
  };
  for (const auto& c : cases) {
    Scene s;
    s.install_icons();
    s.theme().scale = c.scale;
    emit s.theme().scale_changed();
    ASSERT_TRUE(calls_test::load(s, QString(R"qml(Item { Item { width: %1; RecordButton { objectName: "button" } } })qml")
                                          .arg(c.width)));
    auto* button = find(s, "button");
    auto* record = find_in(button, "record_segment");
    auto* menu = find_in(button, "menu_segment");
    auto* bars = find_in(button, "bars_box");
    auto* label_box = find_in(button, "label_box");
    EXPECT_EQ(button->width(), c.width);
    EXPECT_EQ(button->height(), 34);
    EXPECT_DOUBLE_EQ(record->width(), c.record_width) << c.width << " at " << c.scale;
    EXPECT_EQ(record->x(), 0);
    EXPECT_EQ(record->y(), 2);
    EXPECT_EQ(record->height(), 32);
    // The menu segment is placed from the right edge without rounding, so at fractional widths
    // only the space between the segments varies.
    EXPECT_DOUBLE_EQ(menu->x(), c.width - 46);
    EXPECT_EQ(menu->width(), 44);
    EXPECT_NEAR(bars->width(), c.bars_width, 1e-9);
    // Bars and label centred as one group with 8 between them.
    double left = bars->x();
    double right = record->width() - (label_box->x() + label_box->width());
    EXPECT_DOUBLE_EQ(label_box->x(), bars->x() + bars->width() + 8);
    // The group's left edge is rounded to the pixel grid, so the space on its two sides may differ
    // by up to one device pixel.
    EXPECT_LE(std::fabs(left - right), 1 / c.scale + 1e-9) << c.width << " at " << c.scale;
    EXPECT_TRUE(controls_test::on_grid(left, c.scale));
    auto* label = find_in(button, "label");
    EXPECT_EQ(label->property("text").toString(), "Record");
    EXPECT_EQ(label->y(), (32 - label->height()) / 2);
    EXPECT_EQ(controls_test::color_of(label), QColor(0xff, 0xff, 0xff));
  }
}

TEST(RecordButton, ClicksRecordAndOpenTheMenuWithTheListJustRebuilt) {
  Button b;
  ASSERT_TRUE(b.item);
  auto& g = *b.calls;
  // The fixture's rows are cleared, so whatever the menu shows must come from the handler below.
  g.mics->set({});
  QSignalSpy record(&g, &Calls::record);
  QSignalSpy list(&g, &Calls::list_mics);
  // The list is made only when the menu is about to open.
  bool menu_there_when_listed = true;
  QObject::connect(&g, &Calls::list_mics, [&] {
    // Looked up while the signal is being emitted, which catches a menu built from the old list.
    menu_there_when_listed = b.anywhere("panel") != nullptr;
    g.mics->set(calls_test::mic_rows("mic=alsa_input.usb"));
  });
  b.click("record_segment");
  EXPECT_EQ(record.count(), 1);
  EXPECT_EQ(list.count(), 0);
  EXPECT_EQ(b.menus(), 0);

  b.click("menu_segment");
  EXPECT_EQ(list.count(), 1);
  EXPECT_FALSE(menu_there_when_listed);
  EXPECT_EQ(record.count(), 1);
  QQuickItem* panel = b.anywhere("panel");
  ASSERT_TRUE(panel);
  EXPECT_EQ(b.menus(), 1);
  // The key given to mic_rows is the chosen one, and only its row carries the check mark.
  EXPECT_EQ(find_in(panel, "row2")->property("icon").toString(), "checkmark");
  EXPECT_EQ(find_in(panel, "row1")->property("icon").toString(), "");
  EXPECT_EQ(panel->property("icon_column").toBool(), true);
  // Above the button, its left edge at the menu segment's, its bottom 2 above the button.
  QPointF at = pos_in(panel, b.item);
  EXPECT_DOUBLE_EQ(at.x(), 200 - 46);
  // The menu's bottom is 2 above the button, so its top lies at -2 less its own height.
  EXPECT_DOUBLE_EQ(at.y(), -2 - panel->height());
  EXPECT_GT(panel->height(), 4 * 24);

  // A second click closes the first menu before showing a new one.
  b.click("menu_segment");
  QTest::qWait(10);
  EXPECT_EQ(list.count(), 2);
  EXPECT_EQ(b.menus(), 1);
}

TEST(RecordButton, APickClosesTheMenuBeforeReportingItsKey) {
  // Rows count from 1 here because row 0 is the heading. Each pick gets a fresh button, so the
  // count of open menus starts from nothing.
  const std::pair<int, const char*> picks[] = {{1, "default"}, {2, "mic=alsa_input.usb"}, {3, "mic=alsa_input.pci"}};
  for (auto [row, key] : picks) {
    Button b;
    ASSERT_TRUE(b.item);
    QStringList picked;
    int open_at_pick = -1;
    QObject::connect(b.calls, &Calls::mic_picked, [&](const QString& k) {
      picked << k;
      // Counted inside the signal, so 0 proves that the menu was gone before the key was reported.
      open_at_pick = b.menus();
    });
    b.click("menu_segment");
    QQuickItem* panel = b.anywhere("panel");
    ASSERT_TRUE(panel);
    // The heading picks nothing and leaves the menu open.
    b.click(find_in(panel, "row0"));
    EXPECT_TRUE(picked.isEmpty());
    EXPECT_EQ(b.menus(), 1);
    b.click(find_in(panel, QString("row%1").arg(row)));
    EXPECT_EQ(picked, QStringList{key});
    EXPECT_EQ(open_at_pick, 0) << key;
    // The button must also let go of the closed menu, or its property would still name one.
    EXPECT_FALSE(b.item->property("menu").value<QObject*>());
  }
}

TEST(RecordButton, AClickOutsideClosesTheMenuSilently) {
  Button b;
  ASSERT_TRUE(b.item);
  QSignalSpy picked(b.calls, &Calls::mic_picked);
  QSignalSpy record(b.calls, &Calls::record);
  QSignalSpy list(b.calls, &Calls::list_mics);
  b.click("menu_segment");
  ASSERT_EQ(b.menus(), 1);
  b.click_outside();
  EXPECT_EQ(b.menus(), 0);
  EXPECT_EQ(picked.count(), 0);
  EXPECT_EQ(record.count(), 0);
  // The one call came from opening the menu; closing it must not ask for the list again.
  EXPECT_EQ(list.count(), 1);
}

TEST(RecordButton, AnswersAMenuRequestOnlyWhileNoRecordingIsUnderWay) {
  Button b;
  ASSERT_TRUE(b.item);
  QSignalSpy list(b.calls, &Calls::list_mics);
  b.request_menu();
  // The button lowers the flag as it answers, which lets the next request count as a change.
  EXPECT_FALSE(b.calls->mic_menu_requested);
  EXPECT_EQ(b.menus(), 1);
  // The request shows the rows already there; only a click on the segment asks for a fresh list.
  EXPECT_EQ(list.count(), 0);
  // A request while the menu is open replaces it: never two.
  b.request_menu();
  QTest::qWait(10);
  EXPECT_EQ(b.menus(), 1);
  EXPECT_FALSE(b.calls->mic_menu_requested);

  b.click_outside();
  ASSERT_EQ(b.menus(), 0);
  PUT(b.calls, active, true);
  b.request_menu();
  // During a recording the button leaves the flag raised instead of using it up, so that the live
  // panel can answer the request.
  EXPECT_TRUE(b.calls->mic_menu_requested);
  EXPECT_EQ(b.menus(), 0);
}

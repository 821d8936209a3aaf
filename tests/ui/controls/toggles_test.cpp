#include <gtest/gtest.h>

#include <QColor>
#include <QSignalSpy>
#include <QTest>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cmath>

#include "app/ui/foundation/motion.h"
#include "tests/ui/controls/support/controls.h"

using controls_test::color_of;
using controls_test::find;
using controls_test::find_in;
using controls_test::load;
using controls_test::on_grid;
using ui_test::Scene;

TEST(SectionBar, RoomyAndCompactMeasuresAndTabGeometry) {
  Scene s;
  s.install_icons();
  ASSERT_TRUE(load(s, R"qml(Item { width: 600; height: 100
    SectionBar { objectName: "bar"; width: 600; show_tabs: true
      tabs: [{ key: "summary", label: "Summary", count_runs: [], width: 0, selected: true, flagged: false },
             { key: "doubts", label: "Doubts", width: 7.5, selected: false, flagged: true,
               count_runs: [{ icon: "", text: "2", size: 13, icon_size: 0, icon_weight: 0, tone: 0, weight: 600,
                              width: 7.5, x: 0, marked: false, tabular: true }] }] }
    Body { objectName: "w13"; text: "Summary"; size: 13; weight: 600 }
  })qml"));
  auto win = controls_test::show(s);
  auto* bar = find(s, "bar");
  auto* t0 = find_in(bar, "tab0");
  auto* t1 = find_in(bar, "tab1");
  EXPECT_EQ(bar->height(), 36);
  EXPECT_EQ(t0->height(), 36);
  EXPECT_EQ(controls_test::pos_in(t0, bar).x(), 20);
  EXPECT_EQ(controls_test::pos_in(t1, bar).x(), 20 + t0->width() + 14);
  EXPECT_EQ(t0->width(), s.num("w13", "natural_width") + 4);
  auto* help = find_in(t1, "help");
  ASSERT_TRUE(help);
  auto* title1 = find_in(t1, "title");
  EXPECT_EQ(help->x(), title1->property("natural_width").toDouble() + 4);
  EXPECT_EQ(help->property("size").toDouble(), 10);
  EXPECT_TRUE(on_grid(help->y(), 2));
  EXPECT_EQ(t1->width(), title1->property("natural_width").toDouble() + 4 + help->width() + 4 + 7.5);
  auto* count = find_in(t1, "count");
  EXPECT_EQ(count->x(), t1->width() - 7.5);
  EXPECT_EQ(color_of(count), QColor(0x1f, 0x1b, 0x16));
  EXPECT_EQ(color_of(find_in(t0, "mark")), QColor(0x1f, 0x1b, 0x16));
  EXPECT_EQ(find_in(t0, "mark")->y(), 34);
  EXPECT_EQ(color_of(find_in(t1, "mark")).alpha(), 0);
  EXPECT_EQ(find_in(t0, "title")->property("weight").toInt(), 600);
  EXPECT_EQ(title1->property("weight").toInt(), 500);
  EXPECT_EQ(color_of(title1), QColor(0x56, 0x4e, 0x42));
  EXPECT_EQ(bar->implicitWidth(), 20 + t0->width() + 14 + t1->width());

  // Clicks report the tab's key, also on the tab already selected.
  QSignalSpy picks(bar, SIGNAL(clicked(QString)));
  QTest::mouseClick(win.get(), Qt::LeftButton, {}, controls_test::centre(t0));
  QTest::mouseClick(win.get(), Qt::LeftButton, {}, controls_test::centre(t1));
  QTest::mouseClick(win.get(), Qt::LeftButton, {}, controls_test::centre(t0));
  ASSERT_EQ(picks.count(), 3);
  EXPECT_EQ(picks[0][0].toString(), "summary");
  EXPECT_EQ(picks[1][0].toString(), "doubts");
  EXPECT_EQ(picks[2][0].toString(), "summary");

  bar->setProperty("show_tabs", false);
  QTest::qWait(20);  // the row lays out again on the next frame
  EXPECT_EQ(bar->height(), 35);
  EXPECT_EQ(t0->height(), 35);
  EXPECT_EQ(controls_test::pos_in(t0, bar).x(), 14);
  EXPECT_EQ(controls_test::pos_in(t1, bar).x(), 14 + t0->width() + 10);
  EXPECT_EQ(find_in(t1, "help")->property("size").toDouble(), 9);

  // The rows follow the list given: an empty list shows no tab.
  bar->setProperty("tabs", QVariantList{});
  QTest::qWait(20);
  EXPECT_EQ(find_in(bar, "tab0"), nullptr);
  EXPECT_EQ(bar->implicitWidth(), 14);
}

TEST(Segmented, SegmentsShareTheTrack) {
  Scene s;
  ASSERT_TRUE(load(s, R"qml(Item { width: 500; height: 100
    Segmented { objectName: "three"; width: 360; labels: ["By hand", "By rules", "By AI"]; selected: 1 }
    Segmented { objectName: "one"; y: 40; width: 220; labels: ["Person"] }
    Segmented { objectName: "none"; y: 70; width: 220 }
  })qml"));
  auto win = controls_test::show(s);
  auto* three = find(s, "three");
  EXPECT_EQ(three->height(), 24);
  double w = 358.0 / 3;
  for (int i = 0; i < 3; ++i) {
    auto* seg = find_in(three, QString("segment%1").arg(i));
    EXPECT_DOUBLE_EQ(seg->x(), 1 + i * w);
    EXPECT_DOUBLE_EQ(seg->width(), w);
    EXPECT_EQ(seg->y(), 1);
    EXPECT_EQ(seg->height(), 22);
    auto* label = find_in(seg, "label");
    EXPECT_EQ(label->y(), 3);
    EXPECT_DOUBLE_EQ(label->x(), (w - label->width()) / 2);
    EXPECT_EQ(label->property("weight").toInt(), i == 1 ? 500 : 400);
  }
  EXPECT_EQ(find_in(find(s, "one"), "segment0")->width(), 218);
  EXPECT_EQ(find_in(find(s, "none"), "segment0"), nullptr);

  QSignalSpy picks(three, SIGNAL(picked(int)));
  QTest::mouseClick(win.get(), Qt::LeftButton, {}, controls_test::centre(find_in(three, "segment2")));
  QTest::mouseClick(win.get(), Qt::LeftButton, {}, controls_test::centre(find_in(three, "segment1")));
  ASSERT_EQ(picks.count(), 2);
  EXPECT_EQ(picks[0][0].toInt(), 2);
  EXPECT_EQ(picks[1][0].toInt(), 1);
  EXPECT_EQ(three->property("selected").toInt(), 1);  // the parent decides
  three->setProperty("selected", -1);
  for (int i = 0; i < 3; ++i)
    EXPECT_EQ(find_in(find_in(three, QString("segment%1").arg(i)), "label")->property("weight").toInt(), 400);
}

TEST(CheckBoxAndSwitch, DrawTheirStateAndReportClicks) {
  Scene s;
  s.install_icons();
  ASSERT_TRUE(load(s, R"qml(Item { width: 300; height: 100
    CheckBox { objectName: "box"; x: 10; y: 10 }
    Switch { objectName: "sw"; x: 60; y: 10 }
    Switch { objectName: "off"; x: 120; y: 10; on: true; enabled: false }
  })qml"));
  auto win = controls_test::show(s);
  auto* box = find(s, "box");
  EXPECT_EQ(box->width(), 16);
  EXPECT_EQ(find_in(box, "checkmark"), nullptr);
  QTest::mouseClick(win.get(), Qt::LeftButton, {}, controls_test::centre(box));
  EXPECT_FALSE(box->property("checked").toBool());
  box->setProperty("checked", true);
  auto* mark = find_in(box, "checkmark");
  ASSERT_TRUE(mark);
  EXPECT_DOUBLE_EQ(mark->x(), (16 - mark->width()) / 2);
  EXPECT_DOUBLE_EQ(mark->y(), (16 - mark->height()) / 2);
  EXPECT_EQ(color_of(box->childItems()[0]), QColor(0x1f, 0x1b, 0x16));

  auto* sw = find(s, "sw");
  EXPECT_EQ(sw->width(), 32);
  EXPECT_EQ(sw->height(), 18);
  QSignalSpy toggles(sw, SIGNAL(toggled(bool)));
  QTest::mouseClick(win.get(), Qt::LeftButton, {}, controls_test::centre(sw));
  ASSERT_EQ(toggles.count(), 1);
  EXPECT_TRUE(toggles[0][0].toBool());
  QTest::qWait(200);
  EXPECT_EQ(find_in(sw, "knob")->x(), 2);  // the owner did not set it
  EXPECT_EQ(color_of(find_in(sw, "track")), QColor(0, 0, 0, 0x17));
  sw->setProperty("on", true);
  QTest::qWait(40);
  double mid = find_in(sw, "knob")->x();
  EXPECT_GT(mid, 2);
  EXPECT_LT(mid, 16);
  QTest::qWait(200);
  EXPECT_EQ(find_in(sw, "knob")->x(), 16);
  EXPECT_EQ(color_of(find_in(sw, "track")), QColor(0x0a, 0x82, 0xff));
  QTest::mouseClick(win.get(), Qt::LeftButton, {}, controls_test::centre(sw));
  ASSERT_EQ(toggles.count(), 2);
  EXPECT_FALSE(toggles[1][0].toBool());

  auto* off = find(s, "off");
  QSignalSpy none(off, SIGNAL(toggled(bool)));
  QTest::mouseClick(win.get(), Qt::LeftButton, {}, controls_test::centre(off));
  EXPECT_EQ(none.count(), 0);
  EXPECT_EQ(color_of(find_in(off, "track")), QColor(0x0a, 0x82, 0xff, 0x66));
}

TEST(Radio, MarkerTextsAndClicksAnywhere) {
  Scene s;
  ASSERT_TRUE(load(s, R"qml(Item { width: 400; height: 200
    Radio { objectName: "r"; x: 10; y: 10; width: 200; height: implicitHeight; title: "Claude Code"
            note: "Uses the Claude plan you're signed in to in Claude Code, a note that wraps." } })qml"));
  auto win = controls_test::show(s);
  auto* r = find(s, "r");
  auto* title = find_in(r, "title");
  auto* note = find_in(r, "note");
  EXPECT_EQ(title->x(), 21);
  EXPECT_EQ(title->height(), 15);
  EXPECT_EQ(note->x(), 21);
  EXPECT_EQ(note->y(), 18);
  EXPECT_EQ(note->width(), 179);
  EXPECT_GT(note->height(), 20);
  EXPECT_EQ(r->height(), 18 + note->height());
  EXPECT_EQ(find_in(r, "dot"), nullptr);
  EXPECT_EQ(color_of(find_in(r, "circle")), QColor(0xff, 0xff, 0xff));
  QSignalSpy clicks(r, SIGNAL(clicked()));
  QTest::mouseClick(win.get(), Qt::LeftButton, {}, controls_test::centre(note));
  QTest::mouseClick(win.get(), Qt::LeftButton, {}, controls_test::at(r, 195, 5));
  EXPECT_EQ(clicks.count(), 2);
  EXPECT_FALSE(r->property("selected").toBool());
  r->setProperty("selected", true);
  auto* dot = find_in(r, "dot");
  ASSERT_TRUE(dot);
  EXPECT_EQ(dot->x(), 4);
  EXPECT_EQ(dot->width(), 6);
  EXPECT_EQ(color_of(find_in(r, "circle")), QColor(0x0a, 0x82, 0xff));
}

TEST(ToggleRow, HeightsSeparatorAndSwitch) {
  Scene s;
  ASSERT_TRUE(load(s, R"qml(Item { width: 500; height: 300
    ToggleRow { objectName: "one"; width: 440; height: preferred_height; first: true; text: "Open at login" }
    ToggleRow { objectName: "two"; y: 40; width: 300; height: preferred_height; text: "Import meetings from Wispr Notetaker"
                note: "Needs the Wispr Flow app on this computer, with at least one meeting recorded." }
    ToggleRow { objectName: "off"; y: 200; width: 440; height: preferred_height; enabled: false; on: true
                text: "Install updates automatically"; note: "A note" }
  })qml"));
  auto win = controls_test::show(s);
  auto* one = find(s, "one");
  EXPECT_EQ(one->height(), 38);
  EXPECT_EQ(find_in(one, "separator"), nullptr);
  auto* sw = find_in(one, "switch");
  EXPECT_EQ(sw->y(), 10);
  EXPECT_EQ(sw->x() + 32, 430);
  auto* label = find_in(one, "label");
  EXPECT_EQ(label->width(), 440 - 64);

  auto* two = find(s, "two");
  auto* sep = find_in(two, "separator");
  ASSERT_TRUE(sep);
  EXPECT_EQ(sep->x(), 10);
  EXPECT_EQ(sep->width(), 280);
  double block = find_in(two, "label")->property("block_height").toDouble();
  EXPECT_GT(block, 20);
  EXPECT_EQ(two->height(), block + 18);
  EXPECT_EQ(find_in(two, "switch")->y(), 9 + (two->height() - 36) / 2);
  // The text block is centred in the label's cell.
  auto* text = find_in(two, "text");
  EXPECT_EQ(text->y(), 0);

  QSignalSpy toggles(two, SIGNAL(toggled(bool)));
  QTest::mouseClick(win.get(), Qt::LeftButton, {}, controls_test::centre(find_in(two, "text")));
  EXPECT_EQ(toggles.count(), 0);
  QTest::mouseClick(win.get(), Qt::LeftButton, {}, controls_test::centre(find_in(two, "switch")));
  ASSERT_EQ(toggles.count(), 1);
  EXPECT_TRUE(toggles[0][0].toBool());
  EXPECT_FALSE(two->property("on").toBool());

  auto* off = find(s, "off");
  EXPECT_EQ(color_of(find_in(off, "text")), QColor(0, 0, 0, 0x40));
  EXPECT_EQ(color_of(find_in(off, "note")), QColor(0, 0, 0, 0x80));
  QSignalSpy none(off, SIGNAL(toggled(bool)));
  QTest::mouseClick(win.get(), Qt::LeftButton, {}, controls_test::centre(find_in(off, "switch")));
  EXPECT_EQ(none.count(), 0);

  // Narrower than 64 the text cell has no width and the switch keeps its
  // 32 px after it.
  off->setWidth(40);
  EXPECT_EQ(find_in(off, "label")->width(), 0);
  EXPECT_EQ(find_in(off, "switch")->x(), 22);
  EXPECT_EQ(find_in(off, "switch")->width(), 32);
}

TEST(RowText, NoteAddsItsHeightAndTheBlockCentres) {
  Scene s;
  ASSERT_TRUE(load(s, R"qml(Item {
    RowText { objectName: "r"; width: 300; height: 60; text: "Model" } })qml"));
  auto* r = find(s, "r");
  auto* text = find_in(r, "text");
  double th = text->height();
  EXPECT_EQ(r->property("block_height").toDouble(), th);
  EXPECT_EQ(text->y(), (60 - th) / 2);
  r->setProperty("note", "For the two Claude steps of each run.");
  auto* note = find_in(r, "note");
  ASSERT_TRUE(note);
  EXPECT_EQ(r->property("block_height").toDouble(), th + 2 + note->height());
  EXPECT_EQ(note->y(), text->y() + th + 2);
  r->setProperty("note", "");
  EXPECT_EQ(find_in(r, "note"), nullptr);
  EXPECT_EQ(r->property("block_height").toDouble(), th);
}

TEST(Motion, GtkSettingTurnsTheKnobSlideOff) {
  QTemporaryDir home;
  ASSERT_TRUE(home.isValid());
  auto write = [&](const char* dir, const char* text) {
    QDir(home.path()).mkpath(dir);
    QFile f(home.path() + "/" + dir + "/settings.ini");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text);
  };
  EXPECT_FALSE(Motion::reduced_in(home.path()));
  write("gtk-3.0", "[Settings]\ngtk-theme-name=Adwaita\n");
  EXPECT_FALSE(Motion::reduced_in(home.path()));
  write("gtk-3.0", "[Settings]\ngtk-enable-animations = false\n");
  EXPECT_TRUE(Motion::reduced_in(home.path()));
  write("gtk-4.0", "[Settings]\ngtk-enable-animations=true\n");
  EXPECT_FALSE(Motion::reduced_in(home.path()));

  Scene s;
  ASSERT_TRUE(load(s, R"qml(Item { width: 100; height: 40; Switch { objectName: "sw" } })qml"));
  auto win = controls_test::show(s);
  auto* motion = s.engine().singletonInstance<Motion*>(qmlTypeId("Kavro.Foundation", 1, 0, "Motion"));
  ASSERT_TRUE(motion);
  motion->reduced = true;
  emit motion->reduced_changed();
  auto* sw = find(s, "sw");
  sw->setProperty("on", true);
  EXPECT_EQ(find_in(sw, "knob")->x(), 16);
}

#include <gtest/gtest.h>

#include <QColor>
#include <QSignalSpy>
#include <QTest>

#include <cmath>

#include "tests/ui/controls/support/controls.h"

using controls_test::color_of;
using controls_test::find;
using controls_test::find_in;
using controls_test::load;
using ui_test::Scene;

namespace {
const QColor muted(0, 0, 0, 0x80), label(0, 0, 0, 0xd9);
}  // namespace

TEST(FormNote, HeightSnapsTheLinesBelowTheRaisedTop) {
  Scene s;
  ASSERT_TRUE(load(s, R"qml(Item {
    FormNote { objectName: "one"; width: 400; text: "A short note." }
    FormNote { objectName: "wrap"; width: 120; text: "A longer note that wraps onto several lines at this width." }
    FormNote { objectName: "wide"; width: 600; text: "A short note." }
  })qml"));
  for (double scale : {2.0, 1.0}) {
    s.theme().scale = scale;
    emit s.theme().scale_changed();
    for (const char* name : {"one", "wrap"}) {
      double h = s.num(name, "lines_height");
      EXPECT_EQ(s.num(name, "height"), std::ceil((h - 0.4736328125) * scale - 0.001) / scale) << name;
    }
  }
  EXPECT_GT(s.num("wrap", "height"), 2 * s.num("one", "height"));
  // The natural width does not depend on the note's own width.
  EXPECT_EQ(s.num("one", "natural_width"), s.num("wide", "natural_width"));
  EXPECT_LT(s.num("one", "natural_width"), 100);
  EXPECT_EQ(color_of(find(s, "one")->childItems()[0]), muted);
}

// Given its natural width a note stays on one line at either scale (the drawn
// font is not the measured one halved); narrower, it breaks between words.
TEST(FormNote, NaturalWidthHoldsOneLine) {
  Scene s;
  ASSERT_TRUE(load(s, R"qml(Item {
    FormNote { objectName: "one"; width: 400; text: "Note" }
    FormNote { objectName: "fit"; width: natural_width; text: "The library is the pipeline's data folder" }
    FormNote { objectName: "narrow"; width: 90; text: "The library is the pipeline's data folder" }
  })qml"));
  for (double scale : {2.0, 1.0}) {
    s.theme().scale = scale;
    emit s.theme().scale_changed();
    EXPECT_FALSE(s.prop("fit", "shown_text").toString().contains('\n')) << scale;
    EXPECT_EQ(s.num("fit", "height"), s.num("one", "height")) << scale;
    QStringList lines = s.prop("narrow", "shown_text").toString().split('\n');
    EXPECT_GT(lines.size(), 2) << scale;
    EXPECT_EQ(lines.join(' '), "The library is the pipeline's data folder");
    EXPECT_GT(s.num("narrow", "height"), 2 * s.num("one", "height")) << scale;
  }
}

TEST(FormLabel, DefaultsIconsColoursAndWrapping) {
  Scene s;
  s.install_icons();
  ASSERT_TRUE(load(s, R"qml(Item {
    FormLabel { objectName: "ok"; width: 300; text: "Connected" }
    FormLabel { objectName: "warn"; width: 300; text: "Refused"; warning: true }
    FormLabel { objectName: "quiet"; width: 300; text: "Refused"; warning: true; muted: true }
    FormLabel { objectName: "small"; width: 300; text: "Imported"; small: true; icon: "hourglass" }
    FormLabel { objectName: "narrow"; width: 80; text: "A status line that needs several lines here" }
    FormLabel { objectName: "none"; width: 10; text: "Connected" }
  })qml"));
  auto icon = [&](const char* n) { return find_in(find(s, n), "icon"); };
  auto text = [&](const char* n) { return find_in(find(s, n), "text"); };
  EXPECT_EQ(icon("ok")->property("name").toString(), "checkmark");
  EXPECT_EQ(icon("ok")->property("size").toDouble(), 13);
  EXPECT_EQ(color_of(icon("ok")), muted);
  EXPECT_EQ(color_of(text("ok")), muted);
  EXPECT_EQ(controls_test::pos_in(text("ok"), find(s, "ok")).x(), icon("ok")->property("box_width").toDouble() + 6);
  EXPECT_EQ(text("ok")->width(), text("ok")->property("text_width").toDouble());
  EXPECT_EQ(icon("warn")->property("name").toString(), "exclamationmark.triangle.fill");
  EXPECT_EQ(color_of(icon("warn")), label);
  EXPECT_EQ(color_of(text("warn")), label);
  EXPECT_EQ(color_of(text("quiet")), muted);
  EXPECT_EQ(icon("small")->property("name").toString(), "hourglass");
  EXPECT_EQ(icon("small")->property("size").toDouble(), 10);
  EXPECT_EQ(controls_test::pos_in(text("small"), find(s, "small")).x(), icon("small")->property("box_width").toDouble() + 4);
  EXPECT_TRUE(text("small")->property("lines_height").isValid());  // a FormNote

  auto* narrow = find(s, "narrow");
  auto* nt = text("narrow");
  EXPECT_EQ(nt->width(), 80 - icon("narrow")->property("box_width").toDouble() - 6);
  EXPECT_EQ(narrow->height(), nt->height());
  EXPECT_GT(nt->height(), 30);
  EXPECT_EQ(icon("narrow")->height(), narrow->height());  // centred on the whole block
  EXPECT_EQ(text("none")->width(), 0);

  // Switching small swaps the text child.
  find(s, "small")->setProperty("small", false);
  EXPECT_FALSE(text("small")->property("lines_height").isValid());
  EXPECT_EQ(icon("small")->property("size").toDouble(), 13);
}

TEST(ImportStatus, StatesTable) {
  Scene s;
  s.install_icons();
  ASSERT_TRUE(load(s, R"qml(Item { width: 500; height: 100
    ImportStatus { objectName: "row"; width: 460; height: implicitHeight; name: "Pocket" } })qml"));
  auto win = controls_test::show(s);
  auto* row = find(s, "row");
  struct Case {
    bool running, failed, available;
    const char* status;
    bool spinner;
    const char* icon;  // of the status label; null when none
    bool enabled;
  } cases[] = {
      {true, false, true, "Imported 3", true, nullptr, false},
      {false, false, true, "", false, nullptr, true},
      {false, false, false, "", false, nullptr, false},
      {false, false, true, "Imported 3", false, "checkmark", true},
      {false, true, false, "Could not reach Pocket", false, "exclamationmark.triangle.fill", false},
      {false, true, true, "", false, nullptr, true},
  };
  for (const auto& c : cases) {
    row->setProperty("running", c.running);
    row->setProperty("failed", c.failed);
    row->setProperty("available", c.available);
    row->setProperty("status", c.status);
    SCOPED_TRACE(std::string(c.status) + (c.running ? " running" : "") + (c.failed ? " failed" : ""));
    EXPECT_EQ(find_in(row, "spinner") != nullptr, c.spinner);
    EXPECT_EQ(find_in(row, "running_note")->isVisible(), c.running);
    auto* status = find_in(row, "status");
    EXPECT_EQ(status != nullptr, c.icon != nullptr);
    if (status && c.icon) {
      EXPECT_EQ(find_in(status, "icon")->property("name").toString(), c.icon);
      EXPECT_EQ(color_of(find_in(status, "text")), muted);
    }
    auto* button = find_in(row, "button");
    EXPECT_EQ(button->isEnabled(), c.enabled);
    EXPECT_EQ(button->x() + button->width(), 450);
    EXPECT_TRUE(find_in(row, "separator")->isVisible());
    EXPECT_EQ(row->height(), 40);
    EXPECT_EQ(button->y(), 9);
  }
  EXPECT_EQ(find_in(row, "running_note")->property("text").toString(), QString::fromUtf8("Importing from Pocket…"));
  auto* sep = find_in(row, "separator");
  EXPECT_EQ(sep->x(), 10);
  EXPECT_EQ(sep->width(), 440);
  EXPECT_EQ(color_of(sep), QColor(0, 0, 0, 0x0f));

  // A click on the enabled button fires once; the disabled one does nothing.
  QSignalSpy clicks(row, SIGNAL(import_clicked()));
  row->setProperty("available", true);
  QTest::mouseClick(win.get(), Qt::LeftButton, {}, controls_test::centre(find_in(row, "button")));
  EXPECT_EQ(clicks.count(), 1);
  row->setProperty("running", true);
  QTest::mouseClick(win.get(), Qt::LeftButton, {}, controls_test::centre(find_in(row, "button")));
  EXPECT_EQ(clicks.count(), 1);

  // A long status wraps left of the button and the row grows, the button centred.
  row->setProperty("running", false);
  row->setProperty("width", 220);
  row->setProperty("status", "Imported 3 recordings; 2 more could not be read and were left where they are");
  double h = row->height();
  EXPECT_GT(h, 40);
  EXPECT_EQ(find_in(row, "button")->y(), 9 + (h - 18 - 22) / 2);
  auto* status = find_in(row, "status");
  EXPECT_EQ(status->x() + status->width(), 220 - 10 - 12 - find_in(row, "button")->width());
  // At the minimum height of 38 the button sits 9 below the top.
  row->setProperty("status", "");
  row->setProperty("height", 38);
  EXPECT_EQ(find_in(row, "button")->y(), 9);
}

TEST(Connection, StatesPackedRightAndClicks) {
  Scene s;
  s.install_icons();
  ASSERT_TRUE(load(s, R"qml(Item { width: 500; height: 100
    Connection { objectName: "c"; x: 10; y: 10; width: 300; height: 22 } })qml"));
  auto win = controls_test::show(s);
  auto* c = find(s, "c");
  QSignalSpy changes(c, SIGNAL(changed(bool)));

  auto* connect = find_in(c, "connect");
  ASSERT_TRUE(connect);
  EXPECT_EQ(connect->x() + connect->width(), 300);
  EXPECT_EQ(find_in(c, "remove"), nullptr);
  QTest::mouseClick(win.get(), Qt::LeftButton, {}, controls_test::centre(connect));
  ASSERT_EQ(changes.count(), 1);
  EXPECT_TRUE(changes[0][0].toBool());
  EXPECT_TRUE(find_in(c, "connect"));  // nothing changes until the inputs do

  c->setProperty("connected", true);
  EXPECT_EQ(find_in(c, "connect"), nullptr);
  auto* label = find_in(c, "label");
  auto* remove = find_in(c, "remove");
  ASSERT_TRUE(label && remove);
  EXPECT_EQ(remove->x() + remove->width(), 300);
  EXPECT_EQ(remove->x() - (label->x() + label->width()), 8);
  EXPECT_EQ(label->width(), label->property("preferred_width").toDouble());
  EXPECT_EQ(remove->y(), 0);
  EXPECT_EQ(find_in(label, "text")->property("text").toString(), "Connected");
  EXPECT_EQ(color_of(find_in(label, "icon")), muted);
  QTest::mouseClick(win.get(), Qt::LeftButton, {}, controls_test::centre(remove));
  ASSERT_EQ(changes.count(), 2);
  EXPECT_FALSE(changes[1][0].toBool());

  // Taller: the label and spinner centre, the buttons stay at the top.
  c->setProperty("height", 40);
  EXPECT_EQ(remove->y(), 0);
  EXPECT_EQ(label->y(), (40 - label->height()) / 2);
  c->setProperty("busy", true);
  EXPECT_EQ(find_in(c, "label"), nullptr);
  EXPECT_EQ(find_in(c, "remove"), nullptr);
  auto* box = find_in(c, "spinner_box");
  ASSERT_TRUE(box);
  EXPECT_EQ(box->x(), 300 - 16);
  EXPECT_EQ(find_in(c, "spinner")->y(), 12);
  EXPECT_EQ(c->property("implicitHeight").toDouble(), 16);

  // Narrow: laid from the left, only the label gives way, never below its minimum.
  c->setProperty("busy", false);
  c->setProperty("width", 60);
  label = find_in(c, "label");
  remove = find_in(c, "remove");
  EXPECT_EQ(label->x(), 0);
  EXPECT_EQ(label->width(), label->property("minimum_width").toDouble());
  EXPECT_EQ(remove->x(), label->width() + 8);
  // One word does not wrap: the row stays fixed at the buttons' 22.
  EXPECT_EQ(c->property("implicitHeight").toDouble(), 22);
}
